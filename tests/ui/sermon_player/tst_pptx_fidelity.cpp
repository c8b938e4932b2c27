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

#include <algorithm>
#include <cmath>
#include <vector>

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

// Two figures per slide. The normalised root-mean-square difference is what the eye sums up; the
// two renderers' fonts differ in their line metrics here (LibreOffice lays out the CJK fallback on
// DejaVu Sans, the stage on Noto Sans CJK SC's own), which shifts text by up to 15 pixels and costs
// text-heavy slides up to 0.14 (measured). The tolerant figure compares each pixel with the range
// of colours of the other picture within 12 pixels, both ways: shifted text costs next to nothing
// (measured at most 0.03), while a wrong background, a missing box or outline costs 0.04 to 0.9.
constexpr double RMS_BUDGET = 0.15;
constexpr double TOLERANT_BUDGET = 0.04;
constexpr int TOLERANCE_PX = 12;

// Slides that differ by design, with what a person sees and why it stays.
struct Allowance
{
    const char *deck;
    int slide;
    double rms;
    double tolerant;
    const char *why;
};
const Allowance ALLOWANCES[] = {
    {"hand_theme_groups", 1, 0.12, 0.07,
     "family names with Heavy or Black are drawn heavy (LibreOffice, lacking the fonts, draws them regular); "
     "one alignment per box, where the source aligns its two paragraphs apart"},
    {"hand_theme_groups", 2, 0.12, 0.08, "a shape without geometry: LibreOffice draws nothing, the import a rectangle"},
    {"hand_theme_groups", 3, 0.55, 0.55,
     "a pattern background is its foreground colour; LibreOffice draws the pattern as a fine hatch"},
};

const Allowance *allowance(const QString &deck, int slide)
{
    for (const Allowance &a : ALLOWANCES) {
        if (deck == QLatin1String(a.deck) && slide == a.slide)
            return &a;
    }
    return nullptr;
}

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

// How far each pixel of a lies outside the range of b's colours around it (per channel, a square
// of the radius), as a normalised RMS. Worked at half size, where the radius is half as many pixels.
double tolerant_rms_one_way(const QImage &a, const QImage &b, int radius)
{
    const int w = a.width();
    const int h = a.height();
    double sum = 0;
    std::vector<int> channel(size_t(w) * h), low_row(channel.size()), high_row(channel.size());
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < h; ++y) {
            const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < w; ++x)
                channel[size_t(y) * w + x] = c == 0 ? qRed(pb[x]) : c == 1 ? qGreen(pb[x]) : qBlue(pb[x]);
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int low = 255, high = 0;
                for (int k = std::max(0, x - radius); k <= std::min(w - 1, x + radius); ++k) {
                    low = std::min(low, channel[size_t(y) * w + k]);
                    high = std::max(high, channel[size_t(y) * w + k]);
                }
                low_row[size_t(y) * w + x] = low;
                high_row[size_t(y) * w + x] = high;
            }
        }
        for (int y = 0; y < h; ++y) {
            const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                int low = 255, high = 0;
                for (int k = std::max(0, y - radius); k <= std::min(h - 1, y + radius); ++k) {
                    low = std::min(low, low_row[size_t(k) * w + x]);
                    high = std::max(high, high_row[size_t(k) * w + x]);
                }
                const int v = c == 0 ? qRed(pa[x]) : c == 1 ? qGreen(pa[x]) : qBlue(pa[x]);
                const double d = v < low ? low - v : v > high ? v - high : 0;
                sum += d * d;
            }
        }
    }
    return std::sqrt(sum / (3.0 * w * h)) / 255.0;
}

double tolerant_rms(const QImage &a, const QImage &b)
{
    const QImage half_a = a.scaled(a.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage half_b = b.scaled(b.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    return std::max(tolerant_rms_one_way(half_a, half_b, TOLERANCE_PX / 2), tolerant_rms_one_way(half_b, half_a, TOLERANCE_PX / 2));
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
        const double tolerant = tolerant_rms(pair.stage, pair.reference);
        const Allowance *allowed = allowance(pair.deck, pair.number);
        const double rms_budget = allowed ? allowed->rms : RMS_BUDGET;
        const double tolerant_budget = allowed ? allowed->tolerant : TOLERANT_BUDGET;
        m_table.append(QStringLiteral("%1 slide %2: %3  tolerant %4%5")
                           .arg(pair.deck)
                           .arg(pair.number, 2)
                           .arg(rms, 0, 'f', 4)
                           .arg(tolerant, 0, 'f', 4)
                           .arg(allowed ? QStringLiteral("  (allowed: %1)").arg(QLatin1String(allowed->why)) : QString()));
        qInfo("%s slide %d: normalised RMS %.4f (budget %.2f), tolerant %.4f (budget %.2f)", qPrintable(pair.deck),
              pair.number, rms, rms_budget, tolerant, tolerant_budget);
        const bool within = rms <= rms_budget && tolerant <= tolerant_budget;
        if (!qEnvironmentVariableIsEmpty("VERIDANE_FIDELITY_OUT") || !within)
            keep(pair);
        QVERIFY2(within, qPrintable(QStringLiteral("%1 slide %2 differs from LibreOffice's rendering: normalised RMS %3, "
                                                   "tolerant %4; the pictures are in %5")
                                        .arg(pair.deck)
                                        .arg(pair.number)
                                        .arg(rms, 0, 'f', 4)
                                        .arg(tolerant, 0, 'f', 4)
                                        .arg(keep_folder())));
    }

    void cleanupTestCase()
    {
        if (!m_table.isEmpty())
            qInfo("per-slide normalised RMS against LibreOffice:\n%s", qPrintable(m_table.join(u'\n')));
    }
};

QTEST_MAIN(TestPptxFidelity)
#include "tst_pptx_fidelity.moc"
