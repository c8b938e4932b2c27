// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The colour and picture dialogs of the display settings, run for real inside their own modal
// loops: Qt's own dialogs, titled and filtered as the program says, with Chinese texts (also
// where Qt rewrites a button later), and their answers or cancellations coming back.

#include "ui/toolbar/color_picker.h"
#include "ui/toolbar/image_picker.h"

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace veridane;

namespace {

// Answers the next modal dialog of type T from inside its own event loop: polls until act()
// reports that it has answered (act may need several turns while the dialog settles). After 10 s
// every modal window is rejected, so that a dialog that refuses to close fails the test instead
// of hanging it.
template<typename T>
void answer_next_modal(QObject *context, std::function<bool(T *)> act)
{
    auto *timer = new QTimer(context);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, context, [=] {
        if (clock->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
            while (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                modal->reject();
            return;
        }
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (dialog && act(dialog)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

bool has_button(const QWidget *dialog, const QString &text)
{
    for (const QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return true;
    }
    return false;
}

} // namespace

class TestColorAndImagePickers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_temp.isValid()); }

    // The real colour dialog: Qt's own, titled, translated, and its answer comes back.
    void real_colour_dialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }

    void real_colour_dialog()
    {
        QFETCH(bool, accept);
        QString title;
        QStringList texts;
        bool qt_dialog = false;
        answer_next_modal<QColorDialog>(this, [&](QColorDialog *dialog) {
            // The texts are translated in the dialog's first turn; answer after that.
            if (!has_button(dialog, QStringLiteral("确定")))
                return false;
            title = dialog->windowTitle();
            qt_dialog = dialog->testOption(QColorDialog::DontUseNativeDialog);
            for (const QPushButton *button : dialog->findChildren<QPushButton *>())
                texts.append(button->text());
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                texts.append(label->text());
            dialog->setCurrentColor(QColor(0x20, 0x40, 0x60));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
            return true;
        });
        const std::optional<QColor> chosen = pick_color_with_dialog(QColor(0xff, 0xd7, 0x00), nullptr);
        QCOMPARE(title, QStringLiteral("选择颜色"));
        QVERIFY(qt_dialog);
        for (const char *expected : {"确定", "取消", "拾取屏幕颜色", "添加到自定义颜色", "基本颜色", "自定义颜色", "色相", "饱和度",
                                     "明度", "红", "绿", "蓝", "透明度", "颜色名称"}) {
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        }
        QCOMPARE(chosen.has_value(), accept);
        if (accept)
            QCOMPARE(chosen->name(), QStringLiteral("#204060"));
    }

    void colour_dialog_translation_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("ok") << "OK" << "确定";
        QTest::newRow("mnemonic ok") << "&OK" << "确定";
        QTest::newRow("hue with colon and spaces") << "  Hu&e: " << "色相";
        QTest::newRow("saturation") << "Saturation:" << "饱和度";
        QTest::newRow("value") << "Value" << "明度";
        QTest::newRow("alpha") << "Alpha:" << "透明度";
        QTest::newRow("reset") << "Reset" << "重置";
        QTest::newRow("colour name") << "Color name:" << "颜色名称";
        QTest::newRow("basic colours") << "&Basic colors" << "基本颜色";
        QTest::newRow("unknown") << "Luminance" << "";
        QTest::newRow("empty") << "" << "";
    }

    void colour_dialog_translation()
    {
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        QCOMPARE(color_dialog_translation(english), chinese.isEmpty() ? QString() : chinese);
    }

    void real_picture_dialog()
    {
        const QString picture = m_temp.filePath(QStringLiteral("背景.png"));
        QImage(4, 4, QImage::Format_RGB32).save(picture);
        QString title;
        QStringList filters;
        QStringList texts;
        answer_next_modal<QFileDialog>(this, [&](QFileDialog *dialog) {
            if (!has_button(dialog, QStringLiteral("打开")))
                return false;
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            texts.clear();
            for (const QPushButton *button : dialog->findChildren<QPushButton *>())
                texts.append(button->text());
            // selectFile() leaves the name field alone while that field has the focus, and the
            // folder loads in the background; select again until the choice holds.
            if (QWidget *focused = dialog->focusWidget())
                focused->clearFocus();
            dialog->selectFile(picture);
            if (dialog->selectedFiles() != QStringList{picture})
                return false;
            // QFileDialog narrows accept() to protected; the dialog's own override still runs.
            static_cast<QDialog *>(dialog)->accept();
            return !dialog->isVisible();
        });
        const QString chosen = pick_background_image(nullptr);
        QCOMPARE(title, QStringLiteral("选择背景图片"));
        QCOMPARE(filters, QStringList{QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.webp)")});
        QVERIFY(texts.contains(QStringLiteral("打开")));
        QVERIFY(texts.contains(QStringLiteral("取消")));
        QCOMPARE(QFileInfo(chosen), QFileInfo(picture));
    }
};

QTEST_MAIN(TestColorAndImagePickers)
#include "tst_color_and_image_pickers.moc"
