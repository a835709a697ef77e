#pragma once
#include <QApplication>

namespace kelo {

// The application object: a command that fails inside any event handler is
// shown with the database's text and the operation is abandoned; the program
// goes on running.
class KeloApplication : public QApplication {
public:
    KeloApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace kelo
