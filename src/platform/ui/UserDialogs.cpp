/*
 * Routes every message, input and save dialog through one replaceable UserDialogs object;
 * current() answers the installed one, or a global QtDialogs when none is installed. QtDialogs
 * shows real Qt boxes and gives the keyboard back to the window they covered. ScriptedDialogs
 * installs itself for its lifetime, records each dialog in shown, and answers from queues a test
 * fills. saveFile and MayWriteFile refuse a path that CompanyFileRefusal objects to, and
 * MayWriteFile also asks before replacing a file that exists.
 */
#include "UserDialogs.h"
#include "FileChooser.h"
#include "platform/data/CompanyFiles.h"
#include "KeloWindow.h"
#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace kelo {

namespace {
// The fallback dialogs, held as a global object so that current() always has one to return.
QtDialogs g_qt;
UserDialogs* g_current = nullptr;
}

UserDialogs& UserDialogs::current() { return g_current ? *g_current : g_qt; }
void UserDialogs::install(UserDialogs* d) { g_current = d; }

void showMessage(const QString& text, const QString& title, UserDialogs::Icon icon)
{
    UserDialogs::current().message(text, title, icon, UserDialogs::Buttons::Ok);
}

std::optional<QString> UserDialogs::saveFile(const SaveRequest& request)
{
    std::optional<QString> chosen = askSaveFile(request);
    if (!chosen) return chosen;
    // The path is trimmed only for the check; the untrimmed path is what gets returned. A
    // non-empty refusal is shown under the request's title, and the choice then counts as
    // cancelled.
    if (const QString refused = CompanyFileRefusal(chosen->trimmed()); !refused.isEmpty()) {
        message(refused, request.title, Icon::Exclamation, Buttons::Ok);
        return std::nullopt;
    }
    return chosen;
}

bool askYesNo(const QString& text, const QString& title)
{
    // Only an explicit Yes counts; No, and a box closed without a button, answer false.
    return UserDialogs::current().message(text, title, UserDialogs::Icon::Question, UserDialogs::Buttons::YesNo)
        == UserDialogs::Answer::Yes;
}

bool MayWriteFile(const QString& path)
{
    if (const QString refused = CompanyFileRefusal(path); !refused.isEmpty()) {
        showMessage(refused, QStringLiteral("Guardar"), UserDialogs::Icon::Exclamation);
        return false;
    }
    // The user is asked only when the file exists; a missing path may be written without a
    // question.
    return !QFileInfo::exists(path)
        || askYesNo(QStringLiteral("El archivo %1 ya existe. Desea reemplazarlo?").arg(QFileInfo(path).fileName()),
                    QStringLiteral("Reemplazar?"));
}

namespace {

// Without a window manager to hand it back, no window is active once a
// message box closes, and the keys typed next go nowhere: the window the
// message was shown over takes them again, at the control that had them.
class GiveBackKeyboard {
public:
    // Captures the window that is active before the box opens, and calls keepKeys on it at once.
    GiveBackKeyboard() : m_window(QApplication::activeWindow()), m_kept(keepKeys(m_window)) {}
    ~GiveBackKeyboard()
    {
        if (!m_window) return;
        const QWidget* active = QApplication::activeWindow();
        // Nothing is given back when the window was hidden or disabled meanwhile, or when another
        // window has become active.
        if (!m_window->isVisible() || !m_window->isEnabled() || (active && active != m_window)) {
            // Left kept, the control would catch a later give-back to the window.
            if (m_kept) dropKeptKeys(m_window);
            return;
        }
        giveKeysBack(m_window);
    }

private:
    // A guarded pointer: if the window is destroyed while the message is open, it reads as null
    // and nothing is given back.
    QPointer<QWidget> m_window;
    // What keepKeys answered, so that dropKeptKeys runs only when something was kept.
    bool m_kept;
};

} // namespace

UserDialogs::Answer QtDialogs::message(const QString& text, const QString& title, Icon icon, Buttons buttons)
{
    // Declared before the box, so its destructor runs after the box is destroyed, once exec has
    // returned.
    GiveBackKeyboard giveBack;
    QMessageBox box(QApplication::activeWindow());
    box.setText(text);
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    // Any other result, Ok included, answers Ok, except that a YesNo box answers No, so askYesNo
    // reads it as false.
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString s =
        QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return s;
}

std::optional<QString> QtDialogs::askSaveFile(const SaveRequest& r)
{
    QString start = r.initDir;
    // Joins the folder and the proposed name with a slash, and uses either one alone as is; e.g.
    // initDir "C:/out" and fileName "a.xlsx" start at "C:/out/a.xlsx".
    if (!r.fileName.isEmpty()) start = start.isEmpty() ? r.fileName : start + QLatin1Char('/') + r.fileName;
    return ChooseSaveFile(QApplication::activeWindow(), r.title, start, r.filter,
                          [this](const QString& text, const QString& title) {
                              message(text, title, Icon::Exclamation, Buttons::Ok);
                          });
}

// Remembers what was installed before, so nested scripted dialogs restore one another in reverse
// order.
ScriptedDialogs::ScriptedDialogs() : m_previous(g_current) { install(this); }
ScriptedDialogs::~ScriptedDialogs() { install(m_previous); }

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const auto& s : shown)
        if (s.what == Shown::What::Message) out << s.text;
    return out;
}

QString ScriptedDialogs::lastMessage() const
{
    for (auto it = shown.crbegin(); it != shown.crend(); ++it)
        if (it->what == Shown::What::Message) return it->text;
    return {};
}

QString ScriptedDialogs::lastTitle() const
{
    for (auto it = shown.crbegin(); it != shown.crend(); ++it)
        if (it->what == Shown::What::Message) return it->title;
    return {};
}

UserDialogs::Answer ScriptedDialogs::message(const QString& text, const QString& title, Icon icon, Buttons buttons)
{
    shown.append({Shown::What::Message, text, title, icon, buttons, {}});
    // Scripted answers are used in order, whatever box asks. Once they run out, a Yes/No box gets
    // Yes and any other box gets Ok.
    if (!m_answers.isEmpty()) return m_answers.takeFirst();
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    default: return Answer::Ok;
    }
}

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    shown.append({Shown::What::Input, prompt, title, Icon::None, Buttons::OkCancel, defaultText});
    if (!m_inputs.isEmpty()) return m_inputs.takeFirst();
    return defaultText;
}

std::optional<QString> ScriptedDialogs::askSaveFile(const SaveRequest& r)
{
    // The proposed file name is recorded as the text and the filter as defaultText. With no
    // scripted path left, the save dialog counts as cancelled.
    shown.append({Shown::What::Save, r.fileName, r.title, Icon::None, Buttons::OkCancel, r.filter});
    if (!m_saves.isEmpty()) return m_saves.takeFirst();
    return std::nullopt;
}

} // namespace kelo
