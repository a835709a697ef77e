/*
 * Reads and writes the shown text and the hidden Tag of controls of any widget kind, finds
 * controls by name inside one window, and tells whether a window is still open. setControlText and
 * controlText work as a pair, so a non-editable drop-down list can keep a text that is not among
 * its rows. The name and liveness checks let late writes skip windows that are already closed.
 */
#include "ControlText.h"
#include "platform/ui/KeloWindow.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/MaskEdit.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace kelo {

namespace {

const char* const kTagProperty = "Tag";

} // namespace

void setControlText(QWidget* control, const QString& text)
{
    if (!control) return;
    // Masked boxes are tested before plain line edits, so their text goes through setValue into
    // the mask.
    if (auto* m = qobject_cast<MaskEdit*>(control)) {
        m->setValue(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(control)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(control)) {
        if (c->isEditable()) {
            c->setEditText(text);
        } else {
            // The Tag stays as it was: the text only chooses what is shown.
            const int i = c->findText(text);
            // A text that is not in the list leaves no row chosen (index -1) and is shown as the
            // placeholder, which controlText reads back in that case.
            c->setCurrentIndex(i);
            if (i < 0) c->setPlaceholderText(text);
        }
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        l->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        b->setText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) {
        p->setPlainText(text);
    } else if (auto* t = qobject_cast<QTextEdit*>(control)) {
        t->setPlainText(text);
    } else {
        // Other widgets take the text as a "text" property; a widget without such a property gets
        // it as a dynamic property.
        control->setProperty("text", text);
    }
}

QString controlText(const QWidget* control)
{
    if (!control) return {};
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentIndex() < 0 && !c->isEditable() ? c->placeholderText() : c->currentText();
    if (auto* l = qobject_cast<const QLabel*>(control)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(control)) return p->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(control)) return t->toPlainText();
    return control->property("text").toString();
}

void setControlTag(QWidget* control, const QString& tag)
{
    if (!control) return;
    if (auto* w = qobject_cast<KeloWindow*>(control)) w->setTag(tag);
    else if (auto* c = qobject_cast<ComboList*>(control)) c->setTag(tag);
    else control->setProperty(kTagProperty, tag);
}

QString controlTag(const QWidget* control)
{
    if (!control) return {};
    if (auto* w = qobject_cast<const KeloWindow*>(control)) return w->tag();
    if (auto* c = qobject_cast<const ComboList*>(control)) return c->tag();
    return control->property(kTagProperty).toString();
}

QWidget* findControl(QWidget* window, const QString& name)
{
    if (!window || name.isEmpty()) return nullptr;
    // The window() check drops controls that belong to other top-level windows parented below this
    // one.
    for (QWidget* w : window->findChildren<QWidget*>(name))
        if (w->window() == window) return w;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->objectName().compare(name, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

bool isLiveControl(const QWidget* control)
{
    return control && control->window() && control->window()->isVisible();
}

QWidget* liveWindow(const QString& name)
{
    // The object name must match exactly and hidden windows are skipped, so a closed window with
    // that name is not returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && isLiveControl(w)) return w;
    return nullptr;
}

void releaseOpener(QWidget* opener)
{
    if (!opener) return;
    // A closed opener is not brought back on screen.
    if (!opener->window()->isVisible()) {
        opener->setEnabled(true);
        return;
    }
    returnToOpener(opener);
}

} // namespace kelo
