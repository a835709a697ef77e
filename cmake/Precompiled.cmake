# Qt's headers are most of what every source file parses: the widget layers
# compile them once per target (and the test programs once for all of them).
option(KELO_PCH "Precompile the Qt headers" ON)

set(KELO_PCH_CORE <QString> <QStringList> <QList> <QHash> <QDateTime> <QVariant> <QDir> <QFile> <functional> <memory>
  <vector>)
set(KELO_PCH_WIDGETS ${KELO_PCH_CORE} <QApplication> <QWidget> <QLineEdit> <QLabel> <QPushButton> <QPointer>
  <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QKeyEvent> <QAction> <QTableView> <QHeaderView> <QComboBox>
  <QCheckBox> <QPainter>)

# kelo_precompile(target CORE|WIDGETS)
function(kelo_precompile target kind)
  if(KELO_PCH)
    target_precompile_headers(${target} PRIVATE ${KELO_PCH_${kind}})
  endif()
endfunction()
