#pragma once
#include <QComboBox>
#include <QStringList>

namespace kelo {

// Drop-down list of rows made of several columns; only the first is shown,
// the others (the id first of them) stay hidden. Choosing a row copies its id
// (column 1) into Tag, from which every query reads it.
class ComboList : public QComboBox {
    Q_OBJECT
public:
    explicit ComboList(QWidget* parent = nullptr);

    void clearRows();                       // no rows, no text, empty Tag
    void addRow(const QStringList& columns);
    int rowCount() const { return count(); }
    QStringList row(int r) const;
    QString columnText(int r, int col) const;
    int selectedRow() const { return currentIndex(); }
    void selectRow(int r);                  // selects and sets Tag as a choice does
    void clearChoice();                     // nothing chosen, empty text and Tag
    bool selectId(const QString& id);       // the row whose id is id; false if the list lacks it
    // Selects the row whose id is id; an id the list lacks (a choice no longer
    // offered) is kept in the Tag, nothing chosen, with the server's text shown.
    void showId(const QString& id, const QString& text);
    // The same, but the list stays as it is: one that takes no typing shows
    // no text for an id it lacks.
    void chooseId(const QString& id, const QString& text);

    QString tag() const { return m_tag; }
    void setTag(const QString& t) { m_tag = t; }

signals:
    void rowChosen(int row);

private:
    QString m_tag;
};

} // namespace kelo
