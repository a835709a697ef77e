#include "KeyFilters.h"
#include "TextHelpers.h"
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <vector>

namespace kelo {

namespace {

// Code points of Windows-1252 0x80..0x9F (0 where the code page has no character).
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code a character has in Windows-1252; "?" (63) for one it cannot hold.
int toCp1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == u) return 0x80 + i;
    return 63;
}

QChar fromCp1252(int code)
{
    if (code >= 0x80 && code <= 0x9F) {
        const char16_t u = kCp1252High[code - 0x80];
        return u ? QChar(u) : QChar(QChar::ReplacementCharacter);
    }
    return QChar(char16_t(code & 0xFF));
}

// One hook per box; it runs every filter attached to the box, in order.
class KeyFilterHook : public QObject {
public:
    static constexpr const char* kName = "kelo_keyFilterHook";
    explicit KeyFilterHook(QLineEdit* box) : QObject(box), m_box(box)
    {
        setObjectName(QLatin1String(kName));
        box->installEventFilter(this);
    }

    void add(KeyFilter f) { m_filters.push_back(std::move(f)); }

    // Runs the filters over one code; returns the final code.
    int run(int code)
    {
        for (const KeyFilter& f : m_filters) {
            if (code == 0) break;
            f(m_box, code);
        }
        return code;
    }

    // Types a text as if each character were a key: the filters see the box
    // as it stands before each one.
    void typeFiltered(const QString& text)
    {
        QPointer<QLineEdit> box(m_box);
        for (QChar c : text) {
            if (!box) return;
            const int code = toCp1252(c);
            if (code < 32) continue;   // line breaks and tabs of the clipboard are not typed
            const int res = run(code);
            if (res == 0 || res < 32) continue;
            m_box->insert(QString(res == code ? c : fromCp1252(res)));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != m_box || m_resending) return false;
        if (e->type() == QEvent::InputMethod) {
            // Characters composed by an input method (dead keys) are typed keys too.
            auto* im = static_cast<QInputMethodEvent*>(e);
            if (im->commitString().isEmpty() || !im->preeditString().isEmpty() || im->replacementLength() != 0
                || m_box->isReadOnly())
                return false;
            typeFiltered(im->commitString());
            return true;
        }
        if (e->type() != QEvent::KeyPress) return false;
        auto* ke = static_cast<QKeyEvent*>(e);

        // Pasting goes through the same filter, character by character.
        if (ke->matches(QKeySequence::Paste)) {
            if (m_box->isReadOnly()) return false;
            typeFiltered(QApplication::clipboard()->text().left(32767));
            return true;
        }

        int code = 0;
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: code = 13; break;
        case Qt::Key_Escape: code = 27; break;
        case Qt::Key_Backspace: code = 8; break;
        default: {
            // Shortcuts (copy, cut, select all, undo) are not typed characters;
            // Ctrl+Alt is AltGr on some keyboards and does type one.
            const auto mods = ke->modifiers();
            if ((mods & Qt::MetaModifier)
                || ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)))
                return false;
            const QString t = ke->text();
            if (t.size() != 1 || !t.at(0).isPrint()) return false;
            code = toCp1252(t.at(0));
        }
        }
        // Ctrl+Backspace and the like are editing shortcuts, not typed codes.
        if ((code == 13 || code == 27 || code == 8)
            && (ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)))
            return false;

        const int original = code;
        const int res = run(code);
        if (res == 0) return true;
        if (res == original) return false;

        // Another character is typed in place of the key.
        const QChar ch = fromCp1252(res);
        if (res == 13 || res == 27 || res == 8) {
            const Qt::Key k = res == 13 ? Qt::Key_Return : res == 27 ? Qt::Key_Escape : Qt::Key_Backspace;
            resend(QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, QString(ch)));
        } else {
            resend(QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch)));
        }
        return true;
    }

private:
    void resend(QKeyEvent ev)
    {
        QPointer<QLineEdit> box(m_box);
        m_resending = true;
        QCoreApplication::sendEvent(m_box, &ev);
        if (box) m_resending = false;
    }

    QLineEdit* m_box;
    std::vector<KeyFilter> m_filters;
    bool m_resending = false;
};

KeyFilterHook* hookOf(QLineEdit* box)
{
    // Found by name: the hook carries no meta-object of its own.
    auto* hook = box->findChild<QObject*>(QLatin1String(KeyFilterHook::kName), Qt::FindDirectChildrenOnly);
    return hook ? static_cast<KeyFilterHook*>(hook) : new KeyFilterHook(box);
}

class SelectAllOnFocusHook : public QObject {
public:
    static constexpr const char* kName = "kelo_selectAllHook";
    explicit SelectAllOnFocusHook(QLineEdit* box) : QObject(box)
    {
        setObjectName(QLatin1String(kName));
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) SelectAllText();
        return false;
    }
};

} // namespace

void attachKeyFilter(QLineEdit* box, KeyFilter filter)
{
    if (!box || !filter) return;
    hookOf(box)->add(std::move(filter));
}

void useUpperCase(QLineEdit* box)
{
    attachKeyFilter(box, [](QLineEdit*, int& k) { UpperCaseKey(k); });
}

void useLowerCase(QLineEdit* box)
{
    attachKeyFilter(box, [](QLineEdit*, int& k) { LowerCaseKey(k); });
}

void useAmountKeys(QLineEdit* box)
{
    attachKeyFilter(box, [](QLineEdit* b, int& k) {
        FilterNumericKey(k);
        FilterDecimalPoint(b->text(), k);
    });
}

void useDigitKeys(QLineEdit* box)
{
    attachKeyFilter(box, [](QLineEdit*, int& k) { FilterDigitKey(k); });
}

void selectAllOnFocus(QLineEdit* box)
{
    if (!box) return;
    if (box->findChild<QObject*>(QLatin1String(SelectAllOnFocusHook::kName), Qt::FindDirectChildrenOnly)) return;
    new SelectAllOnFocusHook(box);
}

} // namespace kelo
