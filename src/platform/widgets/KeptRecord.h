#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace kelo {

// A list that is filled again keeps its current record by the record's key.
// A key that a fill gives to more than one row names no record: the list
// then has none current, and the repeat is reported here (a warning naming
// the list by default; tests make it a failure).
using RepeatedKeyHandler = std::function<void(const QWidget* list, const QString& key)>;
void setRepeatedKeyHandler(RepeatedKeyHandler handler);
void reportRepeatedKey(const QWidget* list, const QString& key);

} // namespace kelo
