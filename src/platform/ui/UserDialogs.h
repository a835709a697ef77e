#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace kelo {

// Message boxes, Yes/No confirmations, input boxes and the save dialog.
// Screens never call Qt's dialogs directly: they go through current(), so that
// tests can answer them with ScriptedDialogs.
class UserDialogs {
public:
    enum class Icon { None, Information, Question, Exclamation, Critical };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    struct SaveRequest {
        QString title;
        QString filter;       // "Excel 2007 Workbook (*.xlsx)"
        QString fileName;     // proposed name
        QString initDir;
    };

    virtual ~UserDialogs() = default;
    virtual Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons) = 0;
    // The answer typed, or nothing when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    // The full path chosen, or nothing when cancelled. A file of the
    // company's database is not chosen: the user is told so.
    std::optional<QString> saveFile(const SaveRequest& request);

    static UserDialogs& current();
    // Installs d (not owned); nullptr goes back to the Qt dialogs.
    static void install(UserDialogs* d);

protected:
    // The dialog itself: the path the user gave, or nothing.
    virtual std::optional<QString> askSaveFile(const SaveRequest& request) = 0;
};

// Shortcuts used all over the program.
void showMessage(const QString& text, const QString& title, UserDialogs::Icon icon = UserDialogs::Icon::Information);
bool askYesNo(const QString& text, const QString& title);

// Whether the program may write path now: a file of the company's database
// is refused with a message; a file that exists is replaced only when the
// user says so.
bool MayWriteFile(const QString& path);

// Qt implementation: real, application-modal message boxes.
class QtDialogs : public UserDialogs {
public:
    Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;

protected:
    std::optional<QString> askSaveFile(const SaveRequest& request) override;
};

// Test double: records every dialog and answers from a script. An empty
// script answers Ok / Yes / the default text / cancel.
class ScriptedDialogs : public UserDialogs {
public:
    struct Shown {
        enum class What { Message, Input, Save } what;
        QString text;
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        QString defaultText;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void answer(Answer a) { m_answers.push_back(a); }
    void answerInput(std::optional<QString> s) { m_inputs.push_back(std::move(s)); }
    void answerSave(std::optional<QString> path) { m_saves.push_back(std::move(path)); }

    QList<Shown> shown;
    QStringList messages() const;          // texts of the message boxes, in order
    QString lastMessage() const;
    QString lastTitle() const;
    void clear() { shown.clear(); }

    Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;

protected:
    std::optional<QString> askSaveFile(const SaveRequest& request) override;

private:
    QList<Answer> m_answers;
    QList<std::optional<QString>> m_inputs;
    QList<std::optional<QString>> m_saves;
    UserDialogs* m_previous;
};

} // namespace kelo
