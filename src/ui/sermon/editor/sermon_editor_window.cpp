// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Construction (layout, menus, shortcuts, connections), the host, the theme and fitting the overlay.
#include "ui/sermon/editor/sermon_editor_window.h"

#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_vocabulary.h"
#include "ui/sermon/editor/anim_panel.h"
#include "ui/sermon/editor/background_panel.h"
#include "ui/sermon/editor/property_panel.h"
#include "ui/sermon/editor/sermon_editor_host.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/editor/slide_list_widget.h"
#include "ui/sermon/editor/transition_panel.h"
#include "ui/sermon/player/slide_stage.h"
#include "ui/sermon/sermon_combo_box.h"
#include "ui/sermon/sermon_theme.h"
#include "ui/themes/theme_tokens.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

// This is the logging category for the editor; its name is the key that QLoggingCategory filter
// rules match.
Q_LOGGING_CATEGORY(lcSermonEditor, "veridane.ui.sermon.editor")

namespace veridane {

namespace {

// Every tool button gets a pointing-hand cursor and a 32-pixel height. _apply_fixed_sizes sets
// that height again after each theme is applied.
QPushButton *make_tool_button(const QString &object_name, const QString &text, const QString &tooltip,
                              bool checkable, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(object_name);
    button->setToolTip(tooltip);
    button->setCheckable(checkable);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(32);
    return button;
}

// All section labels share one object name, which lets the stylesheet give them a single look.
QLabel *make_section(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("sermonToolSection"));
    return label;
}

} // namespace

// A null store or template store is replaced by a default one, so m_store and m_templates are
// never null afterwards. m_dialogs starts as the Qt dialogs. host may be null; host() then
// searches the parent chain.
SermonEditorWindow::SermonEditorWindow(std::unique_ptr<SermonStore> store, QWidget *parent, SermonEditorHost *host,
                                       std::unique_ptr<TemplateStore> templates)
    : QWidget(parent),
      m_store(store ? std::move(store) : std::make_unique<SermonStore>()),
      m_templates(templates ? std::move(templates) : std::make_unique<TemplateStore>()),
      m_dialogs(std::make_unique<QtEditorDialogs>()),
      m_host(host)
{
    setObjectName(QStringLiteral("sermonEditorWindow"));
    // A plain QWidget paints its stylesheet background only with WA_StyledBackground; with auto
    // fill as well, the overlay covers what lies beneath it.
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    m_clock.start();

    // Widgets go in top to bottom: menu bar, tool bar, body, status bar. _build_body reaches this
    // layout through layout(), so it must run after the layout is set and before the status bar is
    // added.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menu_bar = new QMenuBar(this);
    layout->addWidget(m_menu_bar);
    _build_tool_bar();
    layout->addWidget(m_tool_bar);
    _build_body();
    m_status_bar = new QStatusBar(this);
    m_status_bar->setSizeGripEnabled(false);
    layout->addWidget(m_status_bar);
    // Building the menus needs only m_menu_bar, which exists by now.
    _build_menus();

    // The thumbnail timer repeats. The style-save and burst timers are single-shot: each fires
    // once per start, and starting one again while it runs pushes its timeout later.
    m_thumbnail_timer.setInterval(THUMBNAIL_TICK_MS);
    connect(&m_thumbnail_timer, &QTimer::timeout, this, &SermonEditorWindow::_thumbnail_tick);
    m_style_save_timer.setSingleShot(true);
    m_style_save_timer.setInterval(STYLE_SAVE_MS);
    connect(&m_style_save_timer, &QTimer::timeout, this, &SermonEditorWindow::_save_last_text_style);
    m_burst_timer.setSingleShot(true);
    m_burst_timer.setInterval(PROPERTY_BURST_MS);

    // Signals are connected before _load_document runs, so anything emitted while the first
    // document loads reaches these handlers.
    _connect_parts();
    // Focus given to the overlay lands where the operator works: on the canvas.
    setFocusProxy(m_canvas);
    // The veridane:: qualifier picks the free function that builds a document, not the member
    // new_document() that the File menu calls.
    _load_document(veridane::new_document(), true);
    m_status_bar->showMessage(QStringLiteral("就绪"));
    // The theme comes last, once every widget it styles and resizes exists.
    apply_theme(_parent_theme());
}

SermonEditorWindow::~SermonEditorWindow()
{
    // The panels and the canvas point into doc, which is destroyed before the child widgets.
    _forget_slide_views();
    m_canvas->clear_canvas();
}

// The tool bar runs: title, canvas aspect, insert buttons and format paint, save, the three
// presentation buttons, then back, with separators between groups. Text, shape and format paint
// are checkable; image, save and the rest act on a click.
void SermonEditorWindow::_build_tool_bar()
{
    m_tool_bar = new QToolBar(QStringLiteral("讲篇"), this);
    m_tool_bar->setObjectName(QStringLiteral("sermonToolBar"));
    m_tool_bar->setMovable(false);

    m_title_label = new QLabel(m_tool_bar);
    m_title_label->setObjectName(QStringLiteral("sermonTitleLabel"));
    m_tool_bar->addWidget(m_title_label);
    m_tool_bar->addSeparator();

    m_tool_bar->addWidget(make_section(QStringLiteral("画布"), m_tool_bar));
    m_aspect_box = new SermonComboBox(m_tool_bar);
    m_aspect_box->setFixedWidth(ASPECT_BOX_WIDTH);
    // Each aspect string is both the shown text and the item data.
    for (QStringView aspect : ASPECTS)
        m_aspect_box->addItem(aspect.toString(), aspect.toString());
    m_aspect_box->setToolTip(QStringLiteral("画布比例"));
    m_tool_bar->addWidget(m_aspect_box);
    m_tool_bar->addSeparator();

    m_tool_bar->addWidget(make_section(QStringLiteral("插入"), m_tool_bar));
    m_insert_text = make_tool_button(QStringLiteral("sermonInsertTextBtn"), QStringLiteral("文本"),
                                     QStringLiteral("点一下，再在画布上拖出文本框"), true, m_tool_bar);
    m_insert_image = make_tool_button(QStringLiteral("sermonInsertImageBtn"), QStringLiteral("图片"),
                                      QStringLiteral("添加图片"), false, m_tool_bar);
    m_insert_shape = make_tool_button(QStringLiteral("sermonInsertShapeBtn"), QStringLiteral("形状"),
                                      QStringLiteral("点一下，再在画布上拖出形状"), true, m_tool_bar);
    m_format_paint = make_tool_button(QStringLiteral("sermonFormatPaintBtn"), QStringLiteral("格式刷"),
                                      QStringLiteral("先选中文本（含导入的），再点一次刷一个；双击可连续刷。Esc 取消"),
                                      true, m_tool_bar);
    for (QPushButton *button : {m_insert_text, m_insert_image, m_insert_shape, m_format_paint})
        m_tool_bar->addWidget(button);
    m_tool_bar->addSeparator();

    m_save_button = make_tool_button(QStringLiteral("sermonSaveBtn"), QStringLiteral("保存"), QString(), false, m_tool_bar);
    m_tool_bar->addWidget(m_save_button);
    m_tool_bar->addSeparator();

    m_tool_bar->addWidget(make_section(QStringLiteral("放映"), m_tool_bar));
    m_play = make_tool_button(QStringLiteral("sermonPlayBtn"), QStringLiteral("开始放映"),
                              QStringLiteral("在扩展屏放映当前讲篇  F5"), false, m_tool_bar);
    m_play->setMinimumWidth(96);
    m_edit = make_tool_button(QStringLiteral("sermonPresentEditBtn"), QStringLiteral("编辑"),
                              QStringLiteral("放映中打开画布：对齐、格式刷、改字"), false, m_tool_bar);
    // Edit and stop start disabled, while no presentation is running.
    m_edit->setEnabled(false);
    m_stop = make_tool_button(QStringLiteral("sermonStopBtn"), QStringLiteral("结束放映"),
                              QStringLiteral("结束放映并淡回经文  Esc"), false, m_tool_bar);
    m_stop->setMinimumWidth(88);
    m_stop->setEnabled(false);
    for (QPushButton *button : {m_play, m_edit, m_stop})
        m_tool_bar->addWidget(button);
    m_tool_bar->addSeparator();
    m_back = make_tool_button(QStringLiteral("sermonBackBtn"), QStringLiteral("返回经文"),
                              QStringLiteral("关闭讲篇编辑，回到经文界面"), false, m_tool_bar);
    m_tool_bar->addWidget(m_back);
}

// The body row holds the slide list on the left, the canvas host stretched in the middle, and a
// fixed-width rail of four side tabs on the right. The canvas and the preview stage share one
// horizontal splitter. The preview starts hidden, and because the children are collapsible, either
// side can be dragged shut.
void SermonEditorWindow::_build_body()
{
    auto *body = new QWidget(this);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_slide_list = new SlideListWidget(body);
    row->addWidget(m_slide_list);

    auto *host = new QWidget(body);
    host->setObjectName(QStringLiteral("sermonCanvasHost"));
    host->setAttribute(Qt::WA_StyledBackground, true);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    // The caption sits above the splitter in the canvas column. The column's 8-pixel bottom margin
    // keeps the stage off the status bar.
    m_caption = new QLabel(host);
    m_caption->setObjectName(QStringLiteral("sermonCanvasCaption"));
    column->addWidget(m_caption);
    m_canvas_split = new QSplitter(Qt::Horizontal, host);
    m_canvas_split->setObjectName(QStringLiteral("sermonCanvasSplit"));
    m_canvas_split->setChildrenCollapsible(true);
    m_canvas = new SlideCanvas(m_canvas_split);
    m_preview = new SlideStage(m_canvas_split);
    m_preview->setObjectName(QStringLiteral("sermonPresentPreview"));
    m_preview->set_preview_quality(true);
    m_preview->set_wheel_pages(true);
    m_preview->hide();
    m_canvas_split->addWidget(m_canvas);
    m_canvas_split->addWidget(m_preview);
    column->addWidget(m_canvas_split, 1);
    row->addWidget(host, 1);

    auto *rail = new QWidget(body);
    rail->setObjectName(QStringLiteral("sermonSideRail"));
    rail->setAttribute(Qt::WA_StyledBackground, true);
    // The rail keeps SIDE_RAIL_WIDTH whatever the window width, so only the canvas host grows.
    rail->setFixedWidth(SIDE_RAIL_WIDTH);
    auto *rail_layout = new QVBoxLayout(rail);
    rail_layout->setContentsMargins(0, 0, 0, 0);
    rail_layout->setSpacing(0);
    m_side_tabs = new QTabWidget(rail);
    m_side_tabs->setObjectName(QStringLiteral("sermonSideTabs"));
    m_side_tabs->setDocumentMode(true);
    // Expanding tabs share the rail's width among the four tab labels.
    m_side_tabs->tabBar()->setExpanding(true);
    m_background_panel = new BackgroundPanel(m_side_tabs);
    m_property_panel = new PropertyPanel(m_side_tabs);
    m_anim_panel = new AnimPanel(m_side_tabs);
    m_transition_panel = new TransitionPanel(m_side_tabs);
    m_side_tabs->addTab(m_background_panel, QStringLiteral("背景"));
    m_side_tabs->addTab(m_property_panel, QStringLiteral("属性"));
    m_side_tabs->addTab(m_anim_panel, QStringLiteral("动画"));
    m_side_tabs->addTab(m_transition_panel, QStringLiteral("切换"));
    rail_layout->addWidget(m_side_tabs);
    row->addWidget(rail);

    // layout() is the QVBoxLayout made in the constructor, which the cast relies on. Stretch 1
    // gives the body all the height the bars leave.
    layout()->addWidget(body);
    static_cast<QVBoxLayout *>(layout())->setStretchFactor(body, 1);
}

void SermonEditorWindow::_build_menus()
{
    // add wires up one action. An empty key sequence sets no shortcut, and the slot is connected
    // with this window as context, so the connection ends when the window is destroyed.
    const auto add = [this](QMenu *menu, const QString &text, const QKeySequence &key, auto slot) {
        QAction *action = menu->addAction(text);
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    QMenu *file = m_menu_bar->addMenu(QStringLiteral("文件(&F)"));
    add(file, QStringLiteral("新建"), QKeySequence::New, [this] { new_document(); });
    add(file, QStringLiteral("打开…"), QKeySequence::Open, [this] { open_document(); });
    add(file, QStringLiteral("保存"), QKeySequence::Save, [this] { save(); });
    add(file, QStringLiteral("另存为…"), QKeySequence::SaveAs, [this] { save_as(); });
    add(file, QStringLiteral("重命名讲篇…"), QKeySequence(), [this] { rename_document(); });
    add(file, QStringLiteral("返回经文"), QKeySequence(QStringLiteral("Ctrl+W")), [this] { request_close(); });
    file->addSeparator();
    add(file, QStringLiteral("另存为模板…"), QKeySequence(), [this] { save_as_template(); });
    add(file, QStringLiteral("从模板新建…"), QKeySequence(), [this] { new_from_template(); });
    add(file, QStringLiteral("管理模板…"), QKeySequence(), [this] { manage_templates(); });
    file->addSeparator();
    add(file, QStringLiteral("导入 PPTX…"), QKeySequence(), [this] { import_pptx(); });
    add(file, QStringLiteral("导出 PPTX…"), QKeySequence(), [this] { export_pptx(); });

    QMenu *edit = m_menu_bar->addMenu(QStringLiteral("编辑(&E)"));
    add(edit, QStringLiteral("撤销"), QKeySequence::Undo, [this] { undo(); });
    add(edit, QStringLiteral("重做"), QKeySequence::Redo, [this] { redo(); });
    edit->addSeparator();
    add(edit, QStringLiteral("剪切"), QKeySequence::Cut, [this] { cut(); });
    add(edit, QStringLiteral("复制"), QKeySequence::Copy, [this] { copy(); });
    add(edit, QStringLiteral("粘贴"), QKeySequence::Paste, [this] { paste(); });
    add(edit, QStringLiteral("删除选中元素"), QKeySequence::Delete, [this] { delete_selected(); });
    add(edit, QStringLiteral("全选"), QKeySequence::SelectAll, [this] { select_all(); });
    add(edit, QStringLiteral("全选幻灯片"), QKeySequence(QStringLiteral("Ctrl+Shift+A")), [this] { select_all_slides(); });

    QMenu *present = m_menu_bar->addMenu(QStringLiteral("放映(&P)"));
    add(present, QStringLiteral("开始放映"), QKeySequence(Qt::Key_F5), [this] { start_presentation(); });
    add(present, QStringLiteral("切到经文"), QKeySequence(), [this] { show_scripture_from_menu(); });
    add(present, QStringLiteral("结束放映"), QKeySequence(), [this] { stop_presentation(); });
    add(present, QStringLiteral("下一页"), QKeySequence(), [this] { _present_next(); });
    add(present, QStringLiteral("上一页"), QKeySequence(), [this] { _present_prev(); });
    // m_menus holds the three menus that menu_action searches, in this order.
    m_menus = {file, edit, present};
}

// This routes the signals of the tool bar, canvas, preview, slide list and side panels to the
// window's own slots.
void SermonEditorWindow::_connect_parts()
{
    connect(m_save_button, &QPushButton::clicked, this, [this] { save(); });
    connect(m_back, &QPushButton::clicked, this, [this] { request_close(); });
    connect(m_play, &QPushButton::clicked, this, [this] { start_presentation(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { stop_presentation(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { toggle_present_edit(); });
    // The insert buttons report toggled rather than clicked, so unchecking one from code also
    // reaches _on_insert_toggled, with on false.
    connect(m_insert_text, &QPushButton::toggled, this, [this](bool on) { _on_insert_toggled(QStringLiteral("text"), on); });
    connect(m_insert_shape, &QPushButton::toggled, this,
            [this](bool on) { _on_insert_toggled(QStringLiteral("shape"), on); });
    connect(m_insert_image, &QPushButton::clicked, this, [this] { add_picture(); });
    connect(m_format_paint, &QPushButton::clicked, this, &SermonEditorWindow::_on_format_paint_clicked);
    // Besides the clicked connection, the format-paint button's events also pass through this
    // window's eventFilter.
    m_format_paint->installEventFilter(this);
    connect(m_aspect_box, &QComboBox::activated, this, &SermonEditorWindow::_on_aspect_chosen);

    // The owner hooks let the canvas call back into the window directly: paging on the wheel,
    // asking whether a text field has focus, and removing the selection with a snapshot.
    SlideCanvas::OwnerHooks hooks;
    hooks.wheel_page = [this](int step) { _wheel_page(step); };
    hooks.focus_is_text_field = [this] { return _focus_is_text_field(); };
    hooks.remove_selected = [this] { _remove_selected_with_snapshot(); };
    m_canvas->set_owner_hooks(std::move(hooks));
    // The canvas's events also pass through this window's eventFilter.
    m_canvas->installEventFilter(this);
    connect(m_canvas, &SlideCanvas::selection_changed, this, &SermonEditorWindow::_on_canvas_selection_changed);
    connect(m_canvas, &SlideCanvas::slide_modified, this, &SermonEditorWindow::_on_slide_modified);
    connect(m_canvas, &SlideCanvas::status_message, this, &SermonEditorWindow::_on_canvas_status);
    connect(m_canvas, &SlideCanvas::rect_drawn, this, &SermonEditorWindow::_on_rect_drawn);
    connect(m_canvas, &SlideCanvas::format_paint_target, this, &SermonEditorWindow::_on_format_paint_target);
    connect(m_canvas, &SlideCanvas::edit_started, this, &SermonEditorWindow::_on_edit_started);
    connect(m_canvas, &SlideCanvas::edit_finished, this, &SermonEditorWindow::_on_edit_finished);
    connect(m_canvas, &SlideCanvas::history_checkpoint, this, &SermonEditorWindow::_on_history_checkpoint);

    // Page steps from the preview count only while presenting. A negative step goes back; zero or
    // positive goes forward.
    connect(m_preview, &SlideStage::page_step_requested, this, [this](int step) {
        if (!m_presenting)
            return;
        if (step < 0)
            _present_prev();
        else
            _present_next();
    });
    // A preview edit request while presenting, with the edit canvas closed, changes nothing and
    // shows a hint for 3.5 seconds.
    connect(m_preview, &SlideStage::edit_requested, this, [this] {
        if (m_presenting && !m_edit_canvas_open)
            _status(QStringLiteral("放映中请先点工具栏「编辑」再改内容"), 3500);
    });

    // Picking, adding, deleting, duplicating and reordering slides in the list all go through the
    // window.
    connect(m_slide_list, &SlideListWidget::slide_selected, this, &SermonEditorWindow::_on_slide_selected);
    connect(m_slide_list, &SlideListWidget::add_requested, this, [this] { add_slide(); });
    connect(m_slide_list, &SlideListWidget::delete_requested, this, [this] { delete_slides(); });
    connect(m_slide_list, &SlideListWidget::duplicate_requested, this, [this] { duplicate_slides(); });
    connect(m_slide_list, &SlideListWidget::slides_reordered, this, &SermonEditorWindow::reorder_slides);

    connect(m_background_panel, &BackgroundPanel::background_changed, this, &SermonEditorWindow::_on_background_changed);
    connect(m_background_panel, &BackgroundPanel::pick_bg_image, this, [this] { pick_background_image(); });
    connect(m_background_panel, &BackgroundPanel::clear_bg_image, this, [this] { clear_background_image(); });
    connect(m_background_panel, &BackgroundPanel::apply_to_all, this, [this] { apply_background_to_all(); });
    // PropertyPanel emits before_change before it writes any element and element_changed
    // afterwards with the list of targets, so the window sees both sides of each panel edit.
    connect(m_property_panel, &PropertyPanel::before_change, this, &SermonEditorWindow::_on_property_before_change);
    connect(m_property_panel, &PropertyPanel::element_changed, this, &SermonEditorWindow::_on_element_changed);
    connect(m_property_panel, &PropertyPanel::layer_reorder, this, &SermonEditorWindow::_on_layer_reorder);
    connect(m_property_panel, &PropertyPanel::align_requested, this, &SermonEditorWindow::_on_align_requested);
    connect(m_property_panel, &PropertyPanel::distribute_requested, this, &SermonEditorWindow::_on_distribute_requested);
    // The animation panel is handed a guard that calls _edit_allowed, instead of a signal it would
    // emit.
    m_anim_panel->set_edit_guard([this] { return _edit_allowed(); });
    connect(m_anim_panel, &AnimPanel::before_change, this, &SermonEditorWindow::_on_anim_before_change);
    connect(m_anim_panel, &AnimPanel::changed, this, &SermonEditorWindow::_on_anim_changed);
    connect(m_anim_panel, &AnimPanel::status_message, this, [this](const QString &text, int ms) { _status(text, ms); });
    connect(m_transition_panel, &TransitionPanel::changed, this, &SermonEditorWindow::_on_transition_changed);
    // Leaving a field ends what held an edit back from the projection.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *) {
        // Only focus leaving a widget inside this window counts, and only while presenting with
        // output still stale.
        if (m_presenting && m_output_stale && old && isAncestorOf(old))
            _note_live_edit();
    });
}

// An explicit host comes first. Otherwise the nearest ancestor widget that also implements
// SermonEditorHost is used, found by dynamic_cast; the result is null if there is none.
SermonEditorHost *SermonEditorWindow::host() const
{
    if (m_host)
        return m_host;
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto *host = dynamic_cast<SermonEditorHost *>(widget))
            return host;
    }
    return nullptr;
}

// Null restores the Qt dialogs, so m_dialogs is never null.
void SermonEditorWindow::set_dialogs(std::unique_ptr<EditorDialogs> dialogs)
{
    m_dialogs = dialogs ? std::move(dialogs) : std::make_unique<QtEditorDialogs>();
}

// Compares each action's text exactly across the three menus in order; the first match wins, and
// the result is null if none matches.
QAction *SermonEditorWindow::menu_action(const QString &text) const
{
    for (QMenu *menu : m_menus) {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

// The order of preference is the host's non-empty theme, then the parent widget's "theme"
// property, then "dark".
QString SermonEditorWindow::_parent_theme() const
{
    if (SermonEditorHost *h = host()) {
        const QString name = h->theme();
        if (!name.isEmpty())
            return name;
    }
    if (QWidget *parent = parentWidget()) {
        const QString name = parent->property("theme").toString();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("dark");
}

// An empty theme becomes "dark". The token lookup reads m_theme rather than theme, so that
// fallback also reaches the matte. The colour passed to theme_color is the default used for
// stage_matte. Canvas and preview get the same matte.
void SermonEditorWindow::apply_theme(const QString &theme)
{
    m_theme = theme.isEmpty() ? QStringLiteral("dark") : theme;
    apply_sermon_theme(this, m_theme);
    _apply_fixed_sizes();
    const QColor matte = theme_color(theme_tokens(m_theme), QStringLiteral("stage_matte"), QColor(0x12, 0x16, 0x1E));
    m_canvas->set_stage_matte(matte);
    m_preview->set_stage_matte(matte);
}

void SermonEditorWindow::_apply_fixed_sizes()
{
    // The stylesheet's minimum sizes are set when it is applied and would win over the sizes the
    // tool bar is laid out for: they are set again after it.
    for (QPushButton *button : {m_insert_text, m_insert_image, m_insert_shape, m_format_paint, m_save_button, m_play,
                                m_edit, m_stop, m_back}) {
        // ensurePolished applies the stylesheet now, so the fixed height set next comes after it.
        button->ensurePolished();
        button->setFixedHeight(32);
    }
    m_play->setMinimumWidth(96);
    m_stop->setMinimumWidth(88);
    m_aspect_box->ensurePolished();
    m_aspect_box->setFixedSize(ASPECT_BOX_WIDTH, 32);
}

// If the host's main splitter has the same parent, the overlay takes its geometry exactly.
// Otherwise the overlay covers the parent down to the top of a visible session bar. If the bar's
// mapped top falls outside the parent, the larger of the bar's height and size hint is cut from
// the bottom instead. Example: parent 800 high with the bar at y 740 gives 740; a bar mapped to y
// 0 and 40 high gives 760.
void SermonEditorWindow::fit_to_parent()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    SermonEditorHost *h = host();
    QWidget *splitter = h ? h->main_splitter() : nullptr;
    QWidget *bar = h ? h->session_bar() : nullptr;
    const bool bar_shown = bar && bar->isVisible();
    if (splitter && splitter->parentWidget() == parent) {
        setGeometry(splitter->geometry());
    } else {
        QRect area = parent->rect();
        if (bar_shown) {
            const int top = parent->mapFromGlobal(bar->mapToGlobal(QPoint(0, 0))).y();
            if (top > 0 && top < parent->height())
                area.setHeight(top);
            else
                area.setHeight(std::max(0, area.height() - std::max(bar->height(), bar->sizeHint().height())));
        }
        setGeometry(area);
    }
    // Raising the overlay puts it over the bar, so a visible bar is raised again after it.
    raise();
    if (bar_shown)
        bar->raise();
}

} // namespace veridane
