// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolbar/help_shortcuts_dialog.h"

#include "app/version.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace veridane {

namespace {

// SERMON_SECTION must equal the sermon section's title in SECTIONS exactly, because
// visible_help_sections drops that section by equality. SERMON_WORD is matched as a substring in
// the rows of every other section.
const QString SERMON_SECTION = QStringLiteral("讲篇放映");
const QString SERMON_WORD = QStringLiteral("讲篇");

} // namespace

// The keys that work the projection follow one rule (what the audience sees decides what they do),
// written here as the operator reads it.
const QList<HelpSection> SECTIONS = {
    {QStringLiteral("搜索与定位"),
     {{QStringLiteral("Enter"), QStringLiteral("打开 / 关闭快速定位")},
      {QStringLiteral("Ctrl + F"), QStringLiteral("打开 / 关闭全文搜索（右侧栏）")},
      {QStringLiteral("↑ / ↓"), QStringLiteral("搜索时切换候选项")},
      {QStringLiteral("Space"), QStringLiteral("选择候选项 / 下一段")}}},
    {QStringLiteral("滚动"),
     {{QStringLiteral("↑ / ↓"), QStringLiteral("手动向上 / 向下滚动")},
      {QStringLiteral("Home / End"), QStringLiteral("滚到顶部 / 底部")},
      {QStringLiteral("Space"), QStringLiteral("暂停 / 继续自动滚动")},
      {QStringLiteral("1 ～ 9"), QStringLiteral("设置自动滚动速度")},
      {QStringLiteral("0"), QStringLiteral("暂停（再按可继续）")}}},
    {QStringLiteral("投影显示"),
     {{QStringLiteral("F12"), QStringLiteral("开 / 关扩展屏（关时结束放映）")},
      {QStringLiteral("Esc"), QStringLiteral("先结束放映，再关扩展屏（主屏与副屏一致）")},
      {QStringLiteral("B / Shift+B"), QStringLiteral("黑屏 / 恢复（黑屏时不翻页）")}}},
    {QStringLiteral("经文范围"),
     {{QStringLiteral("← / →"), QStringLiteral("减少 / 增加结束节")},
      {QStringLiteral("Ctrl + ← / →"), QStringLiteral("增加 / 减少起始节")}}},
    {SERMON_SECTION,
     {{QStringLiteral("F5"), QStringLiteral("开始放映当前讲篇")},
      {QStringLiteral("空格 / → / ↓"), QStringLiteral("观众看讲篇时：下一步 / 下一页")},
      {QStringLiteral("← / ↑ / 滚轮"), QStringLiteral("观众看讲篇时：上一步 / 上一页")},
      {QStringLiteral("底栏"), QStringLiteral("切经文、切讲篇、结束放映")}}},
    {QStringLiteral("其他"),
     {{QStringLiteral("F1"), QStringLiteral("打开本帮助")},
      {QStringLiteral("Ctrl + A"), QStringLiteral("讲篇编辑：焦点在左侧列或 Ctrl+Shift+A 全选页；画布上全选图层")}}},
};

// The order of sections and rows is kept. The result only changes when the sermon module is off.
QList<HelpSection> visible_help_sections(bool enable_sermon, const QList<HelpSection> &sections)
{
    if (enable_sermon)
        return sections;
    QList<HelpSection> shown;
    for (const HelpSection &section : sections) {
        if (section.title == SERMON_SECTION)
            continue;
        HelpSection kept{section.title, {}};
        for (const HelpShortcut &row : section.rows) {
            // A row goes if either its keycap or its description mentions the word. In SECTIONS,
            // "其他" loses its Ctrl + A row because that row's description contains "讲篇编辑", so only
            // F1 is left.
            if (!row.keycap.contains(SERMON_WORD) && !row.description.contains(SERMON_WORD))
                kept.rows.append(row);
        }
        // A section whose rows were all removed is not shown as an empty card.
        if (!kept.rows.isEmpty())
            shown.append(kept);
    }
    return shown;
}

QString help_tip_text(bool enable_sermon)
{
    // The second sentence refers to 讲篇, so it is appended only when the sermon module is on.
    QString tip = QStringLiteral("当前版本 %1。输入框内按键交给当前控件。").arg(APP_VERSION);
    if (enable_sermon)
        tip += QStringLiteral("空格和方向键控制观众正在看的经文或讲篇（编辑器开着、缩略图选中时也一样）。讲篇与经文切换的淡化时长在显示设置里。");
    return tip;
}

HelpShortcutsDialog::HelpShortcutsDialog(QWidget *parent, FeatureOptions options)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("帮助"));
    setObjectName(QStringLiteral("helpShortcutsDialog"));
    setMinimumWidth(MIN_WIDTH);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("helpHeader"));
    auto *header_layout = new QVBoxLayout(header);
    header_layout->setContentsMargins(0, 0, 0, 0);
    header_layout->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("快捷键"), header);
    title->setObjectName(QStringLiteral("helpTitle"));
    auto *subtitle = new QLabel(QStringLiteral("常用操作一览 · 随时按 F1 打开"), header);
    subtitle->setObjectName(QStringLiteral("helpSubtitle"));
    header_layout->addWidget(title);
    header_layout->addWidget(subtitle);
    layout->addWidget(header);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("helpBody"));
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Cards fill a two-column grid row by row, with index i placed at row i/2, column i%2. Six
    // sections give three full rows. Without the sermon section, five remain, and the last row's
    // right cell stays empty. The equal column stretches split the width evenly.
    const QList<HelpSection> sections = visible_help_sections(options.enable_sermon);
    for (qsizetype i = 0; i < sections.size(); ++i)
        grid->addWidget(_build_section(sections.at(i), body), int(i / 2), int(i % 2));
    layout->addWidget(body, 1);

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("helpFooter"));
    auto *footer_layout = new QHBoxLayout(footer);
    footer_layout->setContentsMargins(0, 2, 0, 0);
    footer_layout->setSpacing(12);
    auto *tip = new QLabel(help_tip_text(options.enable_sermon), footer);
    tip->setObjectName(QStringLiteral("helpTip"));
    tip->setWordWrap(true);
    m_update_button = new QPushButton(QStringLiteral("检查更新"), footer);
    m_update_button->setObjectName(QStringLiteral("helpUpdateBtn"));
    m_update_button->setFixedHeight(34);
    // Only a deliberate click checks for updates: Enter and Space go to "知道了".
    m_update_button->setAutoDefault(false);
    m_close_button = new QPushButton(QStringLiteral("知道了"), footer);
    m_close_button->setObjectName(QStringLiteral("helpCloseBtn"));
    m_close_button->setFixedHeight(34);
    m_close_button->setMinimumWidth(88);
    // The default button takes Enter. Since the update button has autoDefault off, Enter closes
    // the dialog and never starts an update check.
    m_close_button->setDefault(true);
    footer_layout->addWidget(tip, 1);
    footer_layout->addWidget(m_update_button);
    footer_layout->addWidget(m_close_button);
    layout->addWidget(footer);

    connect(m_update_button, &QPushButton::clicked, this, [this] { Q_EMIT update_check_requested(); });
    connect(m_close_button, &QPushButton::clicked, this, &QDialog::accept);
    // Focus given to the dialog passes on to the close button, so Space presses it as well.
    setFocusProxy(m_close_button);
    m_close_button->setFocus();

    // Sizing runs last, because sizeHint and the height-for-width values depend on every widget
    // already being in the layouts.
    _fit_to_screen();
}

QWidget *HelpShortcutsDialog::_build_section(const HelpSection &section, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("helpSection"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 8);
    layout->setSpacing(2);
    auto *title = new QLabel(section.title, card);
    title->setObjectName(QStringLiteral("helpSectionTitle"));
    layout->addWidget(title);
    for (const HelpShortcut &shortcut : section.rows) {
        auto *row = new QWidget(card);
        row->setObjectName(QStringLiteral("helpRow"));
        auto *row_layout = new QHBoxLayout(row);
        row_layout->setContentsMargins(0, 2, 0, 2);
        row_layout->setSpacing(10);
        auto *keycap = new QLabel(shortcut.keycap, row);
        keycap->setObjectName(QStringLiteral("helpKeycap"));
        keycap->setAlignment(Qt::AlignCenter);
        // For keycaps narrower than 88 pixels, this minimum width makes the descriptions in a card
        // start at the same x position.
        keycap->setMinimumWidth(88);
        auto *description = new QLabel(shortcut.description, row);
        description->setObjectName(QStringLiteral("helpDesc"));
        // Two descriptions are longer than half of the widest dialog; they wrap instead of being
        // cut off.
        description->setWordWrap(true);
        row_layout->addWidget(keycap);
        row_layout->addWidget(description, 1);
        layout->addWidget(row);
    }
    // The stretch keeps the rows at the top of a card, even when the card beside it in the grid
    // row is taller.
    layout->addStretch(1);
    return card;
}

// setFixedSize leaves the dialog unresizable. Its width is clamped to MIN_WIDTH..MAX_WIDTH, its
// height follows the wrapped text at that width, and the window is centred in the screen's
// available area.
void HelpShortcutsDialog::_fit_to_screen()
{
    const QSize preferred = sizeHint();
    const QScreen *target = screen();
    if (!target) {
        // Without a screen, the width is only held at MIN_WIDTH or more, with no MAX_WIDTH cap, no
        // screen-height cap and no centring.
        setFixedSize(std::max(MIN_WIDTH, preferred.width()), preferred.height() + 8);
        return;
    }
    const QRect available = target->availableGeometry();
    // For example, a preferred width of 800 becomes 720, a preferred width of 600 becomes 640, and
    // 680 stays 680.
    const int width = std::min(MAX_WIDTH, std::max(MIN_WIDTH, preferred.width()));
    // Wrapped texts need more height at the final width than the preferred size assumes.
    const int wanted = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : preferred.height();
    // The extra 8 pixels is padding. The cap leaves 80 pixels of the available height free. With
    // an available height of 1040 and 700 wanted, the height is min(960, 708) = 708. If 1000 were
    // wanted, the height would be capped at 960.
    const int height = std::min(available.height() - 80, std::max(preferred.height(), wanted) + 8);
    setFixedSize(width, height);
    // Centring adds the available area's origin, so a taskbar or a second screen shifts the dialog
    // correctly. For example, with x = 0, width 1920 and a 720-wide dialog, the left edge lands at
    // 600.
    move(available.x() + (available.width() - width) / 2, available.y() + (available.height() - height) / 2);
}

} // namespace veridane
