# Precompiled headers: the Qt and standard headers most files of a library include. Parsing them is
# about half of a translation unit's compile time; each group is compiled once and every library of
# the group reuses it (REUSE_FROM), which needs identical compile flags and definitions within the
# group. The lists name headers only in angle brackets, so the generated header holds no checkout
# path and the compiler cache serves the precompiled header, and everything built on it, to every
# clone.
option(VERIDANE_PCH "Use precompiled headers" ON)

set(VERIDANE_PCH_CORE
    <algorithm> <cmath> <functional> <limits> <memory> <mutex> <optional> <utility> <vector>
    <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLoggingCategory> <QMetaType>
    <QRegularExpression> <QScopeGuard> <QSet> <QString> <QStringList> <QVariant> <QVariantMap>)

set(VERIDANE_PCH_UI ${VERIDANE_PCH_CORE}
    <QApplication> <QBoxLayout> <QColor> <QDialog> <QFont> <QFontMetrics> <QFrame> <QGridLayout>
    <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPixmap> <QPointer> <QPushButton>
    <QScreen> <QScrollArea> <QShortcut> <QSignalBlocker> <QStyle> <QTimer> <QWidget>)

set(VERIDANE_PCH_TESTS ${VERIDANE_PCH_UI}
    <QTest> <QSignalSpy> <QStandardPaths> <QTemporaryDir> <QTabWidget> <QSpinBox> <QMainWindow>
    <QListWidget> <QTextLayout> <QTextDocument> <QGraphicsView>)

# Gives `target` the precompiled header of `headers_var` (a list above).
function(veridane_precompile target headers_var)
    if(VERIDANE_PCH)
        target_precompile_headers(${target} PRIVATE ${${headers_var}})
    endif()
endfunction()

# `target` uses the precompiled header of `donor`; both must be compiled with the same flags.
function(veridane_reuse_precompiled target donor)
    if(VERIDANE_PCH)
        target_precompile_headers(${target} REUSE_FROM ${donor})
    endif()
endfunction()
