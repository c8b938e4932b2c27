// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The application stylesheet: Qt must parse it, every placeholder must be filled with the
// theme's own colours, the arrow pictures must match the theme and exist, a missing picture must
// stay silent, and the sermon part must not be able to break it.

#include "core/paths.h"
#include "ui/themes/stylesheet.h"
#include "ui/themes/theme_tokens.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QTest>

#include <stdexcept>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

QStringList g_warnings;

void record_warnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Not about the stylesheet: the offscreen platform's notice about window size hints, and the
    // SVG reader's log line for an arrow picture that is missing (the arrow then stays blank).
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(u"propagateSizeHints"_s)
        && !message.startsWith(u"Cannot open file"_s))
        g_warnings.append(message);
}

// Selectors of the rules in order (comments skipped).
QStringList selectors(QString sheet)
{
    static const QRegularExpression comment(u"/\\*.*?\\*/"_s, QRegularExpression::DotMatchesEverythingOption);
    sheet.remove(comment);
    QStringList result;
    for (const QString &rule : sheet.split(u'}', Qt::SkipEmptyParts)) {
        const QString selector = rule.section(u'{', 0, 0).trimmed();
        if (!selector.isEmpty())
            result.append(selector);
    }
    return result;
}

QSet<QString> colours_in(const QString &sheet)
{
    static const QRegularExpression hex(u"#[0-9A-Fa-f]{6}\\b"_s);
    QSet<QString> found;
    auto it = hex.globalMatch(sheet);
    while (it.hasNext())
        found.insert(it.next().captured().toUpper());
    return found;
}

QSet<QString> theme_colours(const QString &theme)
{
    QSet<QString> colours{u"#FFFFFF"_s};
    const QVariantMap tokens = theme_tokens(theme);
    for (auto it = tokens.cbegin(); it != tokens.cend(); ++it)
        colours.insert(it.value().toString().toUpper());
    return colours;
}

// Renders a widget with the stylesheet set on the application; warnings are collected.
QImage render_with(const QString &sheet, QWidget &widget)
{
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(record_warnings);
    qApp->setStyleSheet(sheet);
    widget.show();
    QApplication::processEvents();
    const QImage image = widget.grab().toImage();
    qInstallMessageHandler(previous);
    return image;
}

// Pixels of the image that differ clearly from the background colour.
int ink(const QImage &image, const QRect &area, const QColor &background)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue()) > 60)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestStylesheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        set_sermon_stylesheet_builder({});
        qApp->setStyleSheet(QString());
    }

    void rules_are_complete_and_in_order_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("tokens");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("dark") << u"dark"_s << u"dark"_s << u"dark"_s;
        QTest::newRow("light") << u"light"_s << u"light"_s << u"light"_s;
        // Unknown names take the dark colours but the light pictures, as the two rules say.
        QTest::newRow("other") << u"sepia"_s << u"dark"_s << u"light"_s;
    }

    void rules_are_complete_and_in_order()
    {
        QFETCH(QString, theme);
        QFETCH(QString, tokens);
        QFETCH(QString, suffix);
        const QString sheet = build_stylesheet(theme, paths::styles_dir());
        QVERIFY(sheet.startsWith(u"/* Veridane — unified "_s + theme + u" theme */\n"_s));
        QVERIFY2(!sheet.contains(u'@'), "a placeholder was left unfilled");

        const QStringList rules = selectors(sheet);
        // The designed rules plus two of ours: a disabled checked toolbar button must not look
        // switched on, and the help's update button keeps its 34-pixel height.
        QCOMPARE(rules.size(), 161);
        QVERIFY(rules.indexOf(u"QToolBar QPushButton:checked:disabled"_s) > rules.indexOf(u"QToolBar QPushButton:checked"_s));
        QCOMPARE(rules.first(), u"QMainWindow, QDialog"_s);
        QCOMPARE(rules.last(), u"QToolTip"_s);
        // A few fixed points of the order: later rules override earlier ones of equal weight.
        const auto at = [&](const QString &selector) { return rules.indexOf(selector); };
        QVERIFY(at(u"QToolBar QPushButton"_s) < at(u"QDialog#scriptureScopeDialog"_s));
        QVERIFY(at(u"QDialog#scriptureScopeDialog QDialogButtonBox QPushButton"_s) < at(u"QToolBar QPushButton:hover"_s));
        QVERIFY(at(u"#clearHistoryBtn:hover"_s) < at(u"QPushButton"_s));
        QVERIFY(at(u"QPushButton:focus"_s) < at(u"QDialogButtonBox QPushButton"_s));
        QVERIFY(at(u"QLineEdit:focus"_s) < at(u"#searchInput"_s));
        QVERIFY(at(u"#previewView"_s) < at(u"QSplitter::handle"_s));
        QCOMPARE(rules.count(u"QPushButton"_s), 1);

        // Every colour is one of this theme's tokens (or white on accent and danger).
        const QSet<QString> foreign = colours_in(sheet) - theme_colours(tokens);
        QVERIFY2(foreign.isEmpty(), qPrintable(QStringList(foreign.cbegin(), foreign.cend()).join(u", ")));

        const QString folder = QDir::fromNativeSeparators(QDir(paths::styles_dir()).absolutePath());
        for (const QString &name : {u"arrow-up-"_s, u"arrow-down-spin-"_s, u"arrow-down-"_s}) {
            const QString path = folder + u'/' + name + suffix + u".svg"_s;
            QVERIFY2(sheet.contains(u"url(\""_s + path + u"\")"_s), qPrintable(path));
        }
        const QString other = suffix == u"dark" ? u"-light.svg"_s : u"-dark.svg"_s;
        QVERIFY(!sheet.contains(other));
    }

    void qt_parses_both_themes_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << u"dark"_s;
        QTest::newRow("light") << u"light"_s;
    }

    // Qt reports a sheet it cannot parse only as a warning; none may appear. The dialog and the
    // button then show the theme's canvas and control colours.
    void qt_parses_both_themes()
    {
        QFETCH(QString, theme);
        const QVariantMap tokens = theme_tokens(theme);
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *button = new QPushButton(u"确定"_s);
        layout->addWidget(button);
        layout->addWidget(new QSpinBox);
        layout->addWidget(new QComboBox);
        dialog.resize(300, 200);
        const QImage image = render_with(build_stylesheet(theme), dialog);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        QCOMPARE(image.pixelColor(2, 2).name().toUpper(), tokens.value(u"canvas"_s).toString());
        const QPoint inside = button->mapTo(&dialog, QPoint(6, button->height() / 2));
        QCOMPARE(image.pixelColor(inside).name().toUpper(), tokens.value(u"control"_s).toString());
    }

    void arrow_pictures_are_valid_svg_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        for (const QString &suffix : {u"dark"_s, u"light"_s}) {
            for (const auto &[name, size] : {std::pair{u"arrow-up-"_s, QSize(10, 6)},
                                             std::pair{u"arrow-down-spin-"_s, QSize(10, 6)},
                                             std::pair{u"arrow-down-"_s, QSize(12, 8)}}) {
                const QString file = name + suffix + u".svg"_s;
                QTest::newRow(qPrintable(file)) << file << size;
            }
        }
    }

    void arrow_pictures_are_valid_svg()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QSvgRenderer renderer(QDir(paths::styles_dir()).filePath(file));
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.defaultSize(), size);
    }

    // With the pictures the spin box shows its arrows; without them the arrows are blank and Qt
    // says nothing.
    void missing_pictures_leave_blank_arrows()
    {
        QTemporaryDir empty;
        const QColor button_colour(theme_tokens(u"dark"_s).value(u"control_hover"_s).toString());
        int drawn[2] = {0, 0};
        const QString folders[2] = {paths::styles_dir(), empty.path()};
        for (int i = 0; i < 2; ++i) {
            QSpinBox spin;
            spin.resize(120, 40);
            const QImage image = render_with(build_stylesheet(u"dark"_s, folders[i]), spin);
            QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
            drawn[i] = ink(image, QRect(spin.width() - 19, 3, 16, spin.height() - 6), button_colour);
        }
        QVERIFY2(drawn[0] > 4, qPrintable(QString::number(drawn[0])));
        QCOMPARE(drawn[1], 0);
    }

    void sermon_part_is_appended_or_left_out()
    {
        const QString plain = build_stylesheet(u"light"_s);
        QString seen_name, seen_arrow;
        SermonRules seen_rules = SermonRules::OutsideEditor;
        set_sermon_stylesheet_builder([&](const QString &name, const QString &arrow, SermonRules rules) {
            seen_name = name;
            seen_arrow = arrow;
            seen_rules = rules;
            return u"#sermonEditorWindow { color: red; }"_s;
        });
        const QString with = build_stylesheet(u"light"_s);
        QCOMPARE(with, plain + u"\n#sermonEditorWindow { color: red; }"_s);
        QCOMPARE(seen_name, u"light"_s);
        QVERIFY(seen_arrow.endsWith(u"/arrow-down-light.svg"_s));
        QVERIFY(QDir::isAbsolutePath(seen_arrow));
        QVERIFY(seen_rules == SermonRules::All);
        build_stylesheet(u"light"_s, paths::styles_dir(), SermonRules::OutsideEditor);
        QVERIFY(seen_rules == SermonRules::OutsideEditor);

        set_sermon_stylesheet_builder([](const QString &, const QString &, SermonRules) -> QString {
            throw std::runtime_error("no sermon styles");
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"sermon stylesheet failed"_s));
        QCOMPARE(build_stylesheet(u"light"_s), plain);
    }
};

QTEST_MAIN(TestStylesheet)
#include "tst_stylesheet.moc"
