// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/sermon/pptx_import.h"

#include "core/sermon/pptx_log.h"
#include "core/sermon/pptx_reader.h"
#include "core/sermon/pptx_slide_import.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_store.h"
#include "core/sermon/sermon_vocabulary.h"

#include <QFileInfo>

#include <cstdlib>

namespace veridane {

namespace pptx {

// Any non-positive side gives "16:9". Because the test is a strict less-than, an exact tie goes to
// 4:3. For 12192000×6858000, to_wide = 0, giving 16:9. For 9144000×6858000, to_wide = 27432000 and
// to_four_three = 3·|27432000 − 27432000| = 0, giving 4:3.
QString nearest_aspect(qint64 width_emu, qint64 height_emu)
{
    if (width_emu <= 0 || height_emu <= 0)
        return QStringLiteral("16:9");
    // |w/h − 16/9| against |w/h − 4/3|, both over 9h, in integers so that a tie is a tie.
    const qint64 to_wide = std::abs(9 * width_emu - 16 * height_emu);
    const qint64 to_four_three = 3 * std::abs(3 * width_emu - 4 * height_emu);
    return to_wide < to_four_three ? QStringLiteral("16:9") : QStringLiteral("4:3");
}

SermonDocument import_presentation(const QString &path, const ImportTarget &target,
                                   const std::optional<QString> &title, const PptxLimits &limits,
                                   const ImportLimits &import_limits)
{
    PptxReader reader(path, limits);

    const QString aspect = nearest_aspect(reader.slide_width(), reader.slide_height());
    const QSize canvas = aspect_size(aspect);
    // A slide without size is taken as PowerPoint's default widescreen slide.
    const double slide_width = reader.slide_width() > 0 ? double(reader.slide_width()) : 12192000.0;
    const double slide_height = reader.slide_height() > 0 ? double(reader.slide_height()) : 6858000.0;
    // The x and y scales differ when the slide is neither ratio exactly. The slide is then
    // stretched onto the canvas.
    const double sx = canvas.width() / slide_width;
    const double sy = canvas.height() / slide_height;

    // The title is the given one, else the trimmed core title, else the file's base name, else a
    // fixed default.
    std::optional<QString> wanted = title;
    if (!wanted && !reader.core_title().trimmed().isEmpty())
        wanted = reader.core_title().trimmed();
    const QString base_name = QFileInfo(path).completeBaseName();
    SermonDocument document = new_document(
        normalize_sermon_title(wanted, base_name.trimmed().isEmpty() ? QStringLiteral("导入讲篇") : base_name), aspect);

    // The first save makes the work folder; a save that fails half way may leave it behind too.
    try {
        target.save(document);
        // Whatever slides the new document held are dropped after the first save, so the list
        // holds imported slides only.
        document.slides.clear();
        AssetWriter assets(target.assets_dir(document.id));
        ImportNotes notes;
        ImportBudget budget(import_limits, QFileInfo(path).size());
        if (reader.repeated_slides() > 0)
            notes.skip(QStringLiteral("幻灯片列表中有 %1 处重复，同一张幻灯片只导入一次").arg(reader.repeated_slides()),
                       reader.repeated_slides());
        SlideImporter importer(reader, sx, sy, assets, notes, import_limits);
        // A negative limit counts as 0, which stops before the first slide and leaves one blank
        // slide. With a limit of 50 and 60 slides, 50 are imported and the note counts 10 skipped.
        const int max_slides = std::max(0, import_limits.slides);
        int number = 0;
        for (const SlideRef &slide : reader.slides()) {
            if (number == max_slides) {
                const qsizetype rest = reader.slides().size() - number;
                notes.skip(QStringLiteral("演示文稿超过 %1 页，只导入了前 %1 页").arg(max_slides), int(rest));
                break;
            }
            // The pre-increment gives 1-based slide numbers.
            document.slides.append(importer.import(slide, ++number));
            budget.count(document.slides.constLast());
        }
        if (document.slides.isEmpty())
            document.slides.append(new_slide());
        target.save(document);
        // The notes are set after the last save, so that save does not receive them. They travel
        // on the returned document.
        document.import_notes = notes.notes();
        document.import_skip_count = notes.skip_count();
    } catch (...) {
        try {
            target.remove(document.id);
        } catch (const std::exception &e) {
            qCWarning(lcPptx) << "work folder of a failed import not removed:" << e.what();
        }
        throw;
    }
    return document;
}

} // namespace pptx

SermonDocument import_pptx(const QString &path, SermonStore &store, const std::optional<QString> &title)
{
    // Binds the store's save, asset folder and delete as the import target, leaving both limit
    // arguments at their defaults.
    const pptx::ImportTarget target{[&store](SermonDocument &document) { store.save(document); },
                                    [&store](const QString &id) { return store.assets_dir(id); },
                                    [&store](const QString &id) { store.delete_sermon(id); }};
    return pptx::import_presentation(path, target, title);
}

// Skips with no notes give one summary line. Otherwise a total is appended unless some note
// already holds '共'. For example, 5 skips with notes ["a"] give ["a", "……共 5 处需注意"].
QStringList import_notes_list(const SermonDocument &document)
{
    const int skips = document.import_skip_count;
    QStringList list = document.import_notes;
    if (skips > 0 && list.isEmpty())
        return {QStringLiteral("共跳过 %1 处对象").arg(skips)};
    const bool summed = std::any_of(list.cbegin(), list.cend(), [](const QString &note) { return note.contains(u'共'); });
    if (skips > 0 && !summed)
        list.append(QStringLiteral("……共 %1 处需注意").arg(skips));
    return list;
}

// Nothing is shown for fewer than 3 skips together with fewer than 3 notes. The line cap is
// applied after the total is appended, so a small max_lines can cut off the total, and a negative
// one leaves only the heading.
std::optional<QString> import_dialog_body(const SermonDocument &document, int max_lines)
{
    if (document.import_notes.isEmpty() && document.import_skip_count <= 0)
        return std::nullopt;
    if (document.import_skip_count < 3 && document.import_notes.size() < 3)
        return std::nullopt;
    QString body = QStringLiteral("部分内容已简化或跳过（图表 / SmartArt / 复杂动画等）：\n");
    const QStringList lines = import_notes_list(document).mid(0, std::max(0, max_lines));
    for (const QString &line : lines)
        body += QStringLiteral("\n• ") + line;
    return body;
}

} // namespace veridane
