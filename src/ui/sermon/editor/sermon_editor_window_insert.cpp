// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Inserting: text boxes and shapes drawn on the canvas, pictures; the format painter; the text
// style new text boxes get, remembered across runs.
#include "ui/sermon/editor/sermon_editor_window.h"

#include "core/app_config.h"
#include "core/sermon/sermon_constructors.h"
#include "ui/dialog_folders.h"
#include "ui/sermon/editor/editor_errors.h"
#include "ui/sermon/editor/property_panel.h"
#include "ui/sermon/editor/sermon_editor_host.h"
#include "ui/sermon/editor/slide_canvas.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

// Declares the logging category that reload_last_text_style writes its warning to.
Q_DECLARE_LOGGING_CATEGORY(lcSermonEditor)

namespace veridane {

// --- drawing -------------------------------------------------------------------------------------

void SermonEditorWindow::_uncheck_insert_buttons()
{
    for (QPushButton *button : {m_insert_text, m_insert_shape}) {
        // Blocking signals keeps the uncheck from firing toggled and running _on_insert_toggled's
        // cancel path.
        const QSignalBlocker block(button);
        button->setChecked(false);
    }
}

void SermonEditorWindow::_on_insert_toggled(const QString &kind, bool checked)
{
    // Any kind other than "text" maps to the shape button.
    QPushButton *button = kind == u"text" ? m_insert_text : m_insert_shape;
    if (!checked) {
        // Unchecking cancels a drawing only when one of this same kind is in progress.
        if (m_canvas->is_drawing() && m_canvas->draw_kind() == kind) {
            m_canvas->cancel_draw();
            _status(kind == u"text" ? QStringLiteral("已取消画文本框") : QStringLiteral("已取消画形状"), 2000);
        }
        return;
    }
    if (!_edit_allowed()) {
        // When editing is locked, the button is put back without a signal, so this handler does
        // not run again.
        const QSignalBlocker block(button);
        button->setChecked(false);
        return;
    }
    // Turns the format painter off with an empty message, so no status text is shown.
    end_format_painter(QString());
    QPushButton *other = kind == u"text" ? m_insert_shape : m_insert_text;
    {
        // Unchecks the other insert button silently, so only one draw mode is active at a time.
        const QSignalBlocker block(other);
        other->setChecked(false);
    }
    m_canvas->begin_draw(kind);
    if (kind == u"text")
        _status(QStringLiteral("拖出文本框，打完字后点空白或 Esc 确认"), 4000);
    else
        _status(QStringLiteral("拖拽画出形状，Esc 取消"), 3000);
}

void SermonEditorWindow::_on_rect_drawn(const QString &kind, double x, double y, double w, double h)
{
    // Raises m_command_depth for this call only, so the _on_slide_modified that add_element
    // triggers leaves the panel and live work to this method. The rollback restores the depth on
    // return.
    const QScopedValueRollback command(m_command_depth, m_command_depth + 1);
    // The buttons are unchecked first, even when the drawing is then refused.
    _uncheck_insert_buttons();
    if (!_edit_allowed())
        return;
    if (!current_slide())
        return;
    _record_snapshot();
    const QSize size = doc.canvas_size();
    if (kind == u"text") {
        // Live output is held from the moment the text box appears. Editing is started on the next
        // event-loop turn, with the id captured by value.
        m_live_held = true;
        // New text boxes start with m_last_text_style, the style last used or loaded from config.
        Element element = new_text_element(QStringLiteral("在此输入"), size.width(), size.height(), m_last_text_style);
        element.x = x;
        element.y = y;
        element.w = w;
        element.h = h;
        const QString id = element.id;
        m_canvas->add_element(element);
        QTimer::singleShot(0, this, [this, id] { _begin_editing_new_text(id); });
        _status(QStringLiteral("打完字后点空白或 Esc，确认到副屏"), 4000);
    } else {
        // A shape is always a rectangle with the given colour and value. It is placed at the drawn
        // rectangle and sent to the live preview at once.
        Element element = new_shape_element(QStringLiteral("rect"), size.width(), size.height(), QStringLiteral("#000000"), 0.5);
        element.x = x;
        element.y = y;
        element.w = w;
        element.h = h;
        m_canvas->add_element(element);
        _status(QStringLiteral("已创建形状"), 2000);
        _sync_live_preview();
    }
    _set_modified(true);
}

void SermonEditorWindow::_begin_editing_new_text(const QString &element_id)
{
    // The canvas announces the start (edit_started), which records the snapshot and holds live
    // output exactly as a double-click does.
    m_canvas->begin_text_editing(element_id);
}

// --- pictures ------------------------------------------------------------------------------------

std::optional<QString> SermonEditorWindow::_import_picture(const QString &title)
{
    // Returns what the store's import_asset gives for the copied file. It returns nothing on
    // cancel, on a file that cannot be decoded, or on an import error, and each error case shows a
    // warning.
    const QString file = m_dialogs->open_file_name(this, title, dialog_folder(_config(), DialogFolder::Picture),
                                                   PICTURE_FILTER);
    if (file.isEmpty())
        return std::nullopt;
    // The folder is remembered before the file is checked, so the folder of a rejected file is
    // still offered next time.
    remember_dialog_folder(_config(), DialogFolder::Picture, file);
    // A file that does not decode would only ever show as a grey box: refuse it here, before
    // it is copied into the sermon.
    QImageReader reader(file);
    if (!QFileInfo(file).isFile() || !reader.canRead()) {
        m_dialogs->warning(this, QStringLiteral("导入失败"),
                           QStringLiteral("无法识别的图片文件：%1").arg(QFileInfo(file).fileName()));
        return std::nullopt;
    }
    try {
        // Creates the work folder first. mkpath also succeeds when the folder already exists.
        QDir().mkpath(work_folder());
        return m_store->import_asset(doc.id, file);
    } catch (const std::exception &error) {
        m_dialogs->warning(this, QStringLiteral("导入失败"), error_text(error));
    }
    return std::nullopt;
}

void SermonEditorWindow::add_picture()
{
    // The raised command depth makes the canvas's modified notice skip its panel and live updates,
    // which this method performs itself.
    const QScopedValueRollback command(m_command_depth, m_command_depth + 1);
    if (!_edit_allowed())
        return;
    const std::optional<QString> picture = _import_picture(QStringLiteral("选择图片"));
    // The slide is checked after the dialog, and no element is added when there is no current
    // slide.
    if (!picture || !current_slide())
        return;
    // The snapshot is taken only after a picture was actually chosen, so cancelling leaves no undo
    // step.
    _record_snapshot();
    m_canvas->add_element(new_image_element(*picture));
    _set_modified(true);
    _schedule_current_thumbnail();
    _sync_live_preview();
}

// --- format painter ------------------------------------------------------------------------------

bool SermonEditorWindow::is_format_painter_armed() const
{
    // The armed state lives on the canvas, not in this window.
    return m_canvas->is_format_painting();
}

void SermonEditorWindow::_set_format_button_checked(bool checked)
{
    // Blocking signals stops setChecked from re-entering _on_format_paint_clicked.
    const QSignalBlocker block(m_format_paint);
    m_format_paint->setChecked(checked);
}

void SermonEditorWindow::_on_format_paint_clicked(bool checked)
{
    // A single click arms a one-use painter. The sticky painter is armed by a double-click in
    // eventFilter.
    if (checked)
        start_format_painter(false);
    else
        end_format_painter();
}

void SermonEditorWindow::start_format_painter(bool sticky)
{
    if (!_edit_allowed()) {
        _set_format_button_checked(false);
        return;
    }
    // The source is the first text element in the selection; other element types are passed over.
    Element *source = nullptr;
    for (Element *element : m_canvas->selected_elements()) {
        if (element->type == u"text") {
            source = element;
            break;
        }
    }
    m_painter_sticky = sticky;
    _set_format_button_checked(true);
    _uncheck_insert_buttons();
    m_canvas->set_format_paint(true);
    // With no text selected, the painter starts in picking mode, and the next text box clicked is
    // sampled instead of painted.
    if (!source) {
        m_sampled_style.reset();
        m_painter_picking = true;
        _status(QStringLiteral("格式刷：先点样板文本框，再点要套用的"), 5000);
        return;
    }
    m_painter_picking = false;
    // Sampling also updates the remembered style, so new text boxes get it too.
    _remember_text_style(source->style);
    m_sampled_style = source->style;
    if (sticky)
        _status(QStringLiteral("连续格式刷：点文本框套用样式，Esc 取消"), 5000);
    else
        _status(QStringLiteral("格式刷：点一个文本框套用样式，Esc 取消"), 4000);
}

void SermonEditorWindow::end_format_painter(const QString &message)
{
    // Clears every painter flag and the sample. Passing an empty message ends the painter without
    // a status text.
    m_painter_sticky = false;
    m_painter_picking = false;
    m_sampled_style.reset();
    m_canvas->set_format_paint(false);
    _set_format_button_checked(false);
    if (!message.isEmpty())
        _status(message, 2500);
}

void SermonEditorWindow::_on_format_paint_target(Element *element, bool cancel)
{
    const QScopedValueRollback command(m_command_depth, m_command_depth + 1);
    if (cancel) {
        end_format_painter();
        return;
    }
    // A click on nothing or on a non-text element ends a one-use painter. A sticky or
    // still-picking painter stays armed.
    if (!element || element->type != u"text") {
        if (!m_painter_sticky && !m_painter_picking)
            end_format_painter();
        return;
    }
    // In picking mode, or when there is no sample yet, the click samples that box instead of
    // painting it.
    if (m_painter_picking || !m_sampled_style) {
        m_sampled_style = element->style;
        _remember_text_style(element->style);
        m_painter_picking = false;
        _status(QStringLiteral("已取样，再点要套用的文本框"), 4000);
        return;
    }
    // Only painting is blocked by the edit lock; sampling is still allowed.
    if (!_edit_allowed())
        return;
    _record_snapshot();
    element->style = m_sampled_style ? *m_sampled_style : m_last_text_style;
    // The canvas items are redrawn from the changed model, and the property panel is set again so
    // it shows the new style.
    m_canvas->update_elements_from_model({element});
    m_property_panel->set_selection(m_canvas->selected_elements());
    _remember_text_style(element->style);
    _set_modified(true);
    _schedule_current_thumbnail();
    _push_live_update();
    // A sticky painter stays armed after each paint; a one-use painter ends here with a message.
    if (m_painter_sticky)
        _status(QStringLiteral("已套用格式，可继续点其他文本框"), 2500);
    else
        end_format_painter(QStringLiteral("已套用文字格式"));
}

// --- last text style -----------------------------------------------------------------------------

void SermonEditorWindow::_remember_text_style(const ElementStyle &style)
{
    m_last_text_style = style;
    // QTimer::start restarts a running timer, so a quick series of style changes leaves only one
    // pending timeout.
    m_style_save_timer.start();
}

void SermonEditorWindow::_save_last_text_style()
{
    // Without a config nothing is written. The style is stored as its dictionary form.
    if (AppConfig *config = _config())
        config->save_sermon_text_style(QVariant::fromValue(m_last_text_style.to_dict()));
}

void SermonEditorWindow::reload_last_text_style()
{
    AppConfig *config = _config();
    if (!config)
        return;
    const QVariantMap stored = config->load_sermon_text_style();
    try {
        // An empty stored map is passed as a null QVariant rather than as an empty map.
        m_last_text_style = ElementStyle::from_dict(stored.isEmpty() ? QVariant() : QVariant(stored));
    } catch (const std::exception &error) {
        // A hand-edited config.ini must not keep the editor from opening: new text boxes start
        // from the default style, and the next style used is written over the bad one.
        qCWarning(lcSermonEditor) << "config.ini [Sermon] text_style ignored:" << error.what();
        m_last_text_style = ElementStyle();
    }
}

AppConfig *SermonEditorWindow::_config() const
{
    // The host may be absent, so callers must handle a null config.
    SermonEditorHost *h = host();
    return h ? h->config() : nullptr;
}

} // namespace veridane
