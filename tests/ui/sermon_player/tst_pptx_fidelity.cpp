// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The fixture decks as the projector shows them, against LibreOffice's own rendering of the same
// files: every slide imported and drawn by the slide stage at 1280 pixels is compared per pixel
// with LibreOffice's PDF of the deck rasterised by pdftoppm at the same size. Fonts differ a
// little between the two renderers, so the budget is a normalised root-mean-square difference
// measured on these decks, not zero; a background, a box or a line of text in the wrong place
// costs far more than it. Each slide's figure is printed; the pictures of a slide over budget
// are kept for a person to look at (VERIDANE_FIDELITY_OUT keeps every slide's pair).

#include "core/sermon/pptx_test_support.h"
#include "ui/fonts.h"
#include "ui/sermon/player/slide_stage.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <cmath>

using namespace veridane;

namespace {

constexpr int WIDTH = 1280;

// The decks whose every slide is meant to look as LibreOffice draws it. Decks that exist to test
// what the import skips (charts, SmartArt, media, linked pictures) are left out: their slides
// differ by design.
const QStringList DECKS{QStringLiteral("deck_16x9"),         QStringLiteral("deck_4x3"),
                        QStringLiteral("deck_look"),         QStringLiteral("deck_motion"),
                        QStringLiteral("hand_theme_groups"), QStringLiteral("hand_timing"),
                        QStringLiteral("hand_powerpoint")};

// Budget of the normalised RMS difference of one slide.
constexpr double BUDGET = 0.08;

// Normalised root-mean-square difference of two pictures of one size over R, G and B: 0 for
// equal pictures, 1 for black against white everywhere.
double normalised_rms(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const double dr = qRed(pa[x]) - qRed(pb[x]);
            const double dg = qGreen(pa[x]) - qGreen(pb[x]);
            const double db = qBlue(pa[x]) - qBlue(pb[x]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    return std::sqrt(sum / (3.0 * a.width() * a.height())) / 255.0;
}

QImage side_by_side(const QImage &stage, const QImage &reference)
{
    QImage out(stage.width() * 2 + 8, stage.height(), QImage::Format_RGB32);
    out.fill(Qt::gray);
    QPainter painter(&out);
    painter.drawImage(0, 0, stage);
    painter.drawImage(stage.width() + 8, 0, reference);
    return out;
}

struct SlidePair
{
    QString deck;
    int number = 0; // from 1
    QImage stage;
    QImage reference;
};

} // namespace

class TestPptxFidelity : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QList<SlidePair> m_pairs;
    QStringList m_table;
    QString m_artefacts;

    QString keep_folder()
    {
        const QString wanted = qEnvironmentVariable("VERIDANE_FIDELITY_OUT");
        if (!wanted.isEmpty()) {
            QDir().mkpath(wanted);
            return wanted;
        }
        if (m_artefacts.isEmpty()) {
            QTemporaryDir kept(QDir::temp().filePath(QStringLiteral("veridane-fidelity-XXXXXX")));
            kept.setAutoRemove(false);
            m_artefacts = kept.path();
        }
        return m_artefacts;
    }

    void keep(const SlidePair &pair)
    {
        const QString stem = QDir(keep_folder()).filePath(QStringLiteral("%1_slide_%2").arg(pair.deck).arg(pair.number, 2, 10, QLatin1Char('0')));
        pair.stage.save(stem + QStringLiteral("_stage.png"));
        pair.reference.save(stem + QStringLiteral("_libreoffice.png"));
        side_by_side(pair.stage, pair.reference).save(stem + QStringLiteral("_side_by_side.png"));
    }

    // LibreOffice's rendering: every deck in one run (it starts slowly), then each PDF rasterised
    // to the stage's width.
    QMap<QString, QList<QImage>> reference_pictures(const QStringList &decks)
    {
        QMap<QString, QList<QImage>> pictures;
        const QString pdf_dir = QDir(m_dir.path()).filePath(QStringLiteral("pdf"));
        QStringList files;
        for (const QString &deck : decks)
            files.append(test::pptx_fixture(deck + QStringLiteral(".pptx")));
        QString error;
        if (!test::LibreOffice::convert(files, QStringLiteral("pdf"), pdf_dir, &error)) {
            qWarning() << "LibreOffice:" << error;
            return pictures;
        }
        for (const QString &deck : decks) {
            const QString prefix = QDir(m_dir.path()).filePath(QStringLiteral("ref_") + deck);
            QProcess pdftoppm;
            pdftoppm.start(QStringLiteral("pdftoppm"),
                           {QStringLiteral("-png"), QStringLiteral("-scale-to-x"), QString::number(WIDTH),
                            QStringLiteral("-scale-to-y"), QStringLiteral("-1"),
                            QDir(pdf_dir).filePath(deck + QStringLiteral(".pdf")), prefix});
            if (!pdftoppm.waitForFinished(120000) || pdftoppm.exitCode() != 0) {
                pdftoppm.kill();
                qWarning() << "pdftoppm failed on" << deck;
                continue;
            }
            // pdftoppm numbers pages with as many digits as the last page needs.
            QStringList pages = QDir(m_dir.path()).entryList({QStringLiteral("ref_") + deck + QStringLiteral("-*.png")}, QDir::Files);
            std::sort(pages.begin(), pages.end(), [](const QString &a, const QString &b) {
                return a.section(u'-', -1).section(u'.', 0, 0).toInt() < b.section(u'-', -1).section(u'.', 0, 0).toInt();
            });
            for (const QString &page : pages)
                pictures[deck].append(QImage(QDir(m_dir.path()).filePath(page)).convertToFormat(QImage::Format_RGB32));
        }
        return pictures;
    }

    QList<QImage> stage_pictures(const QString &deck)
    {
        const QString root = QDir(m_dir.path()).filePath(QStringLiteral("sermons"));
        QDir().mkpath(root);
        test::FolderTarget folder{root};
        const SermonDocument document =
            pptx::import_presentation(test::pptx_fixture(deck + QStringLiteral(".pptx")), folder.target());
        const QSize canvas = document.canvas_size();
        SlideStage stage;
        stage.setAttribute(Qt::WA_DontShowOnScreen);
        stage.resize(WIDTH, qRound(double(WIDTH) * canvas.height() / canvas.width()));
        stage.set_assets_root(folder.work_folder(document.id));
        stage.show();
        QList<QImage> pictures;
        for (const Slide &slide : document.slides) {
            stage.show_slide(document, slide, false);
            stage.reveal_all();
            pictures.append(stage.grab_slide_pixmap().toImage().convertToFormat(QImage::Format_RGB32));
        }
        return pictures;
    }

private Q_SLOTS:
    void initTestCase()
    {
        install_font_substitutions();
        QVERIFY(m_dir.isValid());
        if (test::LibreOffice::executable().isEmpty())
            QSKIP("soffice is not installed (libreoffice-impress-nogui)");
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm is not installed (poppler-utils)");
        const QMap<QString, QList<QImage>> references = reference_pictures(DECKS);
        for (const QString &deck : DECKS) {
            QVERIFY2(references.contains(deck), qPrintable(QStringLiteral("LibreOffice did not render ") + deck));
            const QList<QImage> stage = stage_pictures(deck);
            const QList<QImage> &reference = references.value(deck);
            QCOMPARE(stage.size(), reference.size());
            for (int i = 0; i < stage.size(); ++i) {
                QImage ref = reference.at(i);
                // The PDF page may round to a pixel more or less than the stage.
                if (ref.size() != stage.at(i).size())
                    ref = ref.scaled(stage.at(i).size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                m_pairs.append({deck, i + 1, stage.at(i), ref});
            }
        }
    }

    void slide_looks_like_libreoffice_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < m_pairs.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1 slide %2").arg(m_pairs.at(i).deck).arg(m_pairs.at(i).number))) << i;
    }

    void slide_looks_like_libreoffice()
    {
        QFETCH(int, index);
        const SlidePair &pair = m_pairs.at(index);
        const double rms = normalised_rms(pair.stage, pair.reference);
        m_table.append(QStringLiteral("%1 slide %2: %3").arg(pair.deck).arg(pair.number, 2).arg(rms, 0, 'f', 4));
        qInfo("%s slide %d: normalised RMS %.4f (budget %.2f)", qPrintable(pair.deck), pair.number, rms, BUDGET);
        if (!qEnvironmentVariableIsEmpty("VERIDANE_FIDELITY_OUT") || rms > BUDGET)
            keep(pair);
        QVERIFY2(rms <= BUDGET, qPrintable(QStringLiteral("%1 slide %2 differs from LibreOffice's rendering by %3; "
                                                          "the pictures are in %4")
                                               .arg(pair.deck).arg(pair.number).arg(rms, 0, 'f', 4).arg(keep_folder())));
    }

    void cleanupTestCase()
    {
        if (!m_table.isEmpty())
            qInfo("per-slide normalised RMS against LibreOffice:\n%s", qPrintable(m_table.join(u'\n')));
    }
};

QTEST_MAIN(TestPptxFidelity)
#include "tst_pptx_fidelity.moc"
