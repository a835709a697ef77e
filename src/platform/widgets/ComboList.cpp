/*
 * Keeps each row's columns as item data and shows column 0. m_tag holds column 1 of the chosen
 * row, or an id given outright that matches no row.
 */
#include "ComboList.h"

namespace kelo {

ComboList::ComboList(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int r) {
        // A row the user picks sets m_tag from its second column before rowChosen is sent.
        m_tag = columnText(r, 1);
        emit rowChosen(r);
    });
}

void ComboList::clearRows()
{
    clear();
    m_tag.clear();
    setCurrentIndex(-1);
}

void ComboList::addRow(const QStringList& columns)
{
    addItem(columns.value(0), columns);
}

QStringList ComboList::row(int r) const { return itemData(r).toStringList(); }
QString ComboList::columnText(int r, int col) const { return row(r).value(col); }

void ComboList::selectRow(int r)
{
    setCurrentIndex(r);
    m_tag = r >= 0 ? columnText(r, 1) : QString();
    if (r >= 0) emit rowChosen(r);
}

void ComboList::clearChoice()
{
    setCurrentIndex(-1);
    m_tag.clear();
}

bool ComboList::selectId(const QString& id)
{
    for (int r = 0; r < rowCount(); ++r) {
        if (columnText(r, 1) == id) {
            selectRow(r);
            return true;
        }
    }
    return false;
}

void ComboList::showId(const QString& id, const QString& text)
{
    // An id with no row is still held in m_tag, and the box becomes editable so it can show the
    // given text.
    if (selectId(id)) return;
    clearChoice();
    m_tag = id;
    setEditable(true);
    setEditText(text);
}

void ComboList::chooseId(const QString& id, const QString& text)
{
    if (selectId(id)) return;
    clearChoice();
    m_tag = id;
    // Unlike showId, this leaves the box as it is: the text is shown only if the box was already
    // editable.
    if (isEditable()) setEditText(text);
}

} // namespace kelo
