// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// config.ini: its exact text, how old and damaged files are completed or replaced, the typing of
// stored display settings, and that a failed write is reported while the change stays in memory.

#include "core/app_config.h"
#include "core/critical_message.h"
#include "core/ini_document.h"
#include "core/ordered_json.h"

#include <QDir>
#include <QMutex>
#include <QStringEncoder>
#include <QThread>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace veridane;

namespace {

// Returns an empty array when the file cannot be opened, so a missing config.ini reads the same as
// an empty one; tests that must tell them apart check QFileInfo::exists instead.
QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Truncate matters because tests often write content shorter than the file AppConfig already
// created; without it the old tail would survive. A failing QVERIFY here only returns from this
// helper, but the failure is still recorded against the running test.
void write_bytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every key a file of the first release already had, so that construction adds nothing.
QByteArray complete_display_section()
{
    // The section ends after its last key with no blank line, so callers put "\n" before the next
    // header they append.
    return QByteArrayLiteral("[Display]\n"
                             "verse_segmentation = False\nshow_scripture_titles = False\ntitle_spacing = 12\n"
                             "scripture_title_font_family = 微软雅黑\nscripture_title_size = 30\n"
                             "scripture_title_color = #87CEEB\nscripture_title_spacing = 8\n"
                             "scripture_title_line_spacing = 120\n");
}

// WriteBom makes the encoder emit the FF FE byte order mark first, which is what the reader has to
// recognise to decode the rest as UTF-16 little-endian.
QByteArray utf16le_with_bom(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// The expected body of every failed-write message; it embeds the full ini path, so a message
// naming the wrong file fails the comparison.
QString save_failed_text(const QString &ini_path)
{
    return QStringLiteral("无法写入配置文件：") + ini_path + QStringLiteral("\n设置不会保存到磁盘。");
}

// chmod has no effect for root; the permission tests ask the file system instead of guessing.
bool write_is_refused_in(const QString &dir)
{
    // If the probe can be created, the folder accepts writes despite its permissions; the probe is
    // removed so that later entryList comparisons see the folder exactly as before.
    QFile probe(QDir(dir).filePath(QStringLiteral("probe")));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        return false;
    }
    return true;
}

// Read and execute for everyone keep the folder listable and its files readable while refusing new
// entries; WRITABLE_DIR adds only owner write, enough for QTemporaryDir to delete the tree
// afterwards.
const QFileDevice::Permissions READ_ONLY_DIR = QFileDevice::ReadOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
const QFileDevice::Permissions WRITABLE_DIR = READ_ONLY_DIR | QFileDevice::WriteOwner;

} // namespace

class TestAppConfig : public QObject
{
    Q_OBJECT

private:
    // dir() is the per-test temporary folder, ini() the path where AppConfig(dir()) keeps its
    // file, and ini_bytes() the file's current bytes on disk.
    QString dir() const { return m_dir->path(); }
    QString ini() const { return QDir(dir()).filePath(QStringLiteral("config.ini")); }
    QByteArray ini_bytes() const { return read_bytes(ini()); }

    // Recreated in init() so every test starts from an empty folder; reset in cleanup() deletes it
    // with everything a test left behind.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Each critical message raised during a test, as title and text, in the order the code raised
    // them.
    QList<std::pair<QString, QString>> m_messages;
    // Kept so cleanup() can put the earlier handler back; the handler installed in init() captures
    // this and must not outlive the test object.
    CriticalMessageHandler m_previous_handler;

private Q_SLOTS:
    // Test mode sends QStandardPaths lookups to separate test locations, so nothing here touches
    // the real user's configuration.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // A fresh folder per test, so that one test's config.ini cannot be read by the next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_messages.clear();
        // Messages are recorded instead of shown, which lets tests assert on their number, titles
        // and texts.
        m_previous_handler = set_critical_message_handler(
            [this](const QString &title, const QString &text) { m_messages.append({title, text}); });
    }

    void cleanup()
    {
        // The handler goes back first; the folder is deleted after it, so nothing still routes
        // messages into this object.
        set_critical_message_handler(m_previous_handler);
        m_dir.reset();
    }

    // ---- a first start ------------------------------------------------------------------------

    void first_start_writes_complete_file()
    {
        // Two folder levels that do not exist yet: construction has to create the whole chain
        // before it can write the file.
        const QString data_dir = QDir(dir()).filePath(QStringLiteral("nested/data"));
        AppConfig config(data_dir);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(config.ini_path(), QDir(data_dir).filePath(QStringLiteral("config.ini")));

        const QByteArray bytes = read_bytes(config.ini_path());
        // Parsing checks section and key order apart from spacing; the byte comparisons below then
        // pin the exact text.
        const IniDocument document = IniDocument::parse(bytes);
        QCOMPARE(document.section_names(),
                 (QStringList{QStringLiteral("Display"), QStringLiteral("Window"), QStringLiteral("History"),
                              QStringLiteral("ScriptureSearch"), QStringLiteral("Sermon")}));
        // Keys added later (the cross-fade, the second translation) are written once chosen.
        QStringList expected_keys;
        // Only specs with written_default appear in a fresh file, in spec order. Setting or
        // clearing that flag on a spec changes the expected count of 29 and this order.
        for (const DisplaySettingSpec &spec : display_setting_specs()) {
            if (spec.written_default)
                expected_keys.append(spec.key);
        }
        QCOMPARE(expected_keys.size(), 29);
        QCOMPARE(document.keys(QStringLiteral("Display")), expected_keys);

        // Byte-exact: the file begins with [Display], keys are written as "key = value" with LF
        // line ends, in this order.
        QVERIFY(bytes.startsWith("[Display]\ntheme = dark\nfont_family = 微软雅黑\nfont_size = 24\n"
                                 "font_color = #FFFFFF\n"));
        QVERIFY(bytes.contains("\nbg_image = \n"));
        QVERIFY(bytes.contains("\nshow_scripture_titles = False\n"));
        QVERIFY(bytes.contains("\nextension_topmost = True\n"));
        // Empty values keep the space after "=", each section ends with one blank line, and
        // [Sermon] is written with no keys.
        QVERIFY(bytes.contains("\nextension_screen_name = \n\n[Window]\ngeometry = \n\n[History]\n"
                               "search_history = []\n\n[ScriptureSearch]\nhistory = []\n\n[Sermon]\n\n"));
        QVERIFY(bytes.endsWith("[Sermon]\n\n"));
        // The write leaves no file under the ".tmp" name beside config.ini.
        QVERIFY(!QFile::exists(config.ini_path() + QStringLiteral(".tmp")));

        // A fresh file reads back as the defaults, and its empty geometry reads as no window state
        // at all.
        QCOMPARE(config.load_display_settings(), default_display_settings());
        QVERIFY(!config.load_window_state().has_value());
        QVERIFY(config.load_history().isEmpty());
        QVERIFY(config.load_sermon_text_style().isEmpty());
    }

    // channel_fade_ms stays out of the file until the settings dialog is confirmed once.
    void channel_fade_appears_only_when_saved()
    {
        AppConfig config(dir());
        QVERIFY(!ini_bytes().contains("channel_fade_ms"));
        // The default of 400 is supplied in memory although the key is absent from the file.
        QCOMPARE(config.load_display_settings().value(QStringLiteral("channel_fade_ms")), QVariant(400));

        // Saving a key the file lacks appends it after the last key already in [Display], before
        // the blank line that closes the section.
        config.save_display_settings({{QStringLiteral("channel_fade_ms"), 800}});
        QVERIFY(ini_bytes().contains("\nextension_screen_name = \nchannel_fade_ms = 800\n\n[Window]"));
        // A second instance reads from disk, which proves the value was written and is not only
        // held in memory.
        QCOMPARE(AppConfig(dir()).load_display_settings().value(QStringLiteral("channel_fade_ms")), QVariant(800));
    }

    // An older file reads with no second translation; choosing one stores its four keys, which
    // read back typed, and a hand-edited value that does not read keeps the default.
    void second_translation_keys_round_trip()
    {
        AppConfig config(dir());
        const QByteArray before = ini_bytes();
        QVERIFY(!before.contains("second_translation"));
        const DisplaySettings defaults = config.load_display_settings();
        // The default is an empty QString held in the QVariant, not an invalid QVariant, so the
        // comparison checks the type as well.
        QCOMPARE(defaults.value(QStringLiteral("second_translation")), QVariant(QString()));
        QCOMPARE(defaults.value(QStringLiteral("second_translation_layout")), QVariant(QStringLiteral("beneath")));
        QCOMPARE(defaults.value(QStringLiteral("second_translation_size")), QVariant(80));
        QCOMPARE(defaults.value(QStringLiteral("second_translation_color")).value<QColor>(), QColor(0xCC, 0xCC, 0xCC));
        // Loading fills in defaults without writing; the file stays byte-identical.
        QCOMPARE(ini_bytes(), before);

        // Four keys saved in one call land together, in the order given, each typed by its own
        // spec: text, text, integer and colour.
        config.save_display_settings({{QStringLiteral("second_translation"), QStringLiteral("WEB.db")},
                                      {QStringLiteral("second_translation_layout"), QStringLiteral("beside")},
                                      {QStringLiteral("second_translation_size"), 90},
                                      {QStringLiteral("second_translation_color"), QColor(0x11, 0x22, 0x33)}});
        QVERIFY(ini_bytes().contains("\nsecond_translation = WEB.db\nsecond_translation_layout = beside\n"
                                     "second_translation_size = 90\nsecond_translation_color = #112233\n"));
        // A fresh instance rereads the text: "90" comes back as int 90 and "#112233" as a QColor.
        const DisplaySettings read = AppConfig(dir()).load_display_settings();
        QCOMPARE(read.value(QStringLiteral("second_translation")), QVariant(QStringLiteral("WEB.db")));
        QCOMPARE(read.value(QStringLiteral("second_translation_layout")), QVariant(QStringLiteral("beside")));
        QCOMPARE(read.value(QStringLiteral("second_translation_size")), QVariant(90));
        QCOMPARE(read.value(QStringLiteral("second_translation_color")).value<QColor>(), QColor(0x11, 0x22, 0x33));

        QByteArray edited = ini_bytes();
        // "big" is not an integer, so the reader falls back to the spec default of 80 rather than
        // reading 0.
        edited.replace("second_translation_size = 90", "second_translation_size = big");
        write_bytes(QDir(dir()).filePath(QStringLiteral("config.ini")), edited);
        QCOMPARE(AppConfig(dir()).load_display_settings().value(QStringLiteral("second_translation_size")), QVariant(80));
    }

    // ---- existing files -----------------------------------------------------------------------

    void existing_file_is_completed_or_replaced_data()
    {
        // content is written to config.ini before construction; outcome names what construction
        // must do with it.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("outcome"); // "kept", "completed" or "defaults"

        // One history entry, so a kept or completed file loads one entry and a replaced file loads
        // none.
        const QByteArray history = QByteArrayLiteral("[History]\nsearch_history = [{\"book\": \"创世记\", "
                                                     "\"spans\": [{\"c\": 1, \"s\": 1, \"e\": 1}]}]\n\n");
        // Not in the written form, so that an unneeded rewrite would show.
        QTest::newRow("lacks font_size only")
            << "; edited by hand\r\n" + complete_display_section() + "MARGIN=70\n" + history << QStringLiteral("kept");
        // A [Display] section that lacks keys such as verse_segmentation is completed in place
        // rather than replaced.
        QTest::newRow("lacks verse_segmentation")
            << QByteArray("[Display]\nfont_size = 30\n\n") + history << QStringLiteral("completed");
        // Without a [Display] section the file is treated as foreign and replaced, even though it
        // holds a valid [History].
        QTest::newRow("no Display section") << history << QStringLiteral("defaults");
        // Section names are matched case-sensitively: "[display]" does not count as the program's
        // section.
        QTest::newRow("display in other case") << QByteArray("[display]\nfont_size = 30\n") << QStringLiteral("defaults");
        // An empty file is replaced too, but leaves no backup, since there is nothing to keep.
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("defaults");
        QTest::newRow("json instead of ini") << QByteArray("{\"Display\": {\"font_size\": 30}}")
                                             << QStringLiteral("defaults");
        // The explicit length of 13 keeps the leading NUL byte and everything after it in the
        // array.
        QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe\x80[\x01=\x02]\r\r\n\xc3", 13)
                                     << QStringLiteral("defaults");
        // Notepad's "Unicode": read as text, and still not one of ours without "Display".
        QTest::newRow("utf-16 without Display")
            << utf16le_with_bom(QStringLiteral("[显示]\r\nfont_size = 30\r\n")) << QStringLiteral("defaults");
    }

    // Runs once per row of the data table above.
    void existing_file_is_completed_or_replaced()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, outcome);
        // The file a first start writes in an unrelated folder, which is what every "defaults" row
        // must end up with; the inner scope deletes that folder at once.
        QByteArray default_bytes;
        {
            QTemporaryDir fresh;
            default_bytes = read_bytes(AppConfig(fresh.path()).ini_path());
        }
        write_bytes(ini(), content);

        AppConfig config(dir());
        // Completing or replacing a file is silent in every row: no message is raised.
        QVERIFY(m_messages.isEmpty());
        const QByteArray after = ini_bytes();
        const DisplaySettings settings = config.load_display_settings();

        // A replaced file is kept beside the new one; nothing else leaves a backup.
        if (outcome == u"defaults" && !content.isEmpty())
            QCOMPARE(read_bytes(config.backup_path()), content);
        else
            QVERIFY(!QFileInfo::exists(config.backup_path()));

        // The kept file still has its CRLF comment line and upper-case MARGIN, proving no rewrite
        // happened; MARGIN is still found as margin because keys are matched without regard to
        // case.
        if (outcome == u"kept") {
            QCOMPARE(after, content);
            QCOMPARE(settings.value(QStringLiteral("font_size")), QVariant(24));
            QCOMPARE(settings.value(QStringLiteral("margin")), QVariant(70));
            QCOMPARE(config.load_history().size(), 1);
        } else if (outcome == u"completed") {
            // Appended at the end of "Display", in the listed order; the sections that are
            // missing are added in memory only, so the file still lacks "Window".
            QVERIFY(after.startsWith("[Display]\nfont_size = 30\nverse_segmentation = False\n"
                                     "show_scripture_titles = False\ntitle_spacing = 12\n"));
            // The appended keys end the [Display] block, directly before the blank line and the
            // existing [History].
            QVERIFY(after.contains("scripture_title_line_spacing = 120\n\n[History]\n"));
            QVERIFY(!after.contains("[Window]"));
            // The file's own font_size of 30 wins over the default of 24.
            QCOMPARE(settings.value(QStringLiteral("font_size")), QVariant(30));
            QCOMPARE(config.load_history().size(), 1);
            QVERIFY(!config.load_window_state().has_value());

            // The next save writes the sections completed in memory.
            config.save_window_state(QByteArray("\x01\x02", 2));
            // Any save rewrites the whole document: the in-memory [Window], [ScriptureSearch] and
            // [Sermon] follow the file's [History]; bytes 01 02 encode to "AQI=".
            QVERIFY(ini_bytes().contains("\n[Window]\ngeometry = AQI=\n\n[ScriptureSearch]\nhistory = []\n\n"
                                         "[Sermon]\n\n"));
        } else {
            // A replaced file is exactly the default file, and the old content is kept only in the
            // backup checked above.
            QCOMPARE(after, default_bytes);
            QCOMPARE(settings, default_display_settings());
            QVERIFY(config.load_history().isEmpty());
        }
    }

    // ---- typing on load -----------------------------------------------------------------------

    void stored_text_is_typed_data()
    {
        // line is placed alone under [Display]; expected is compared as a QVariant, so its type
        // has to match as well as its value.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");

        const QString font_size = QStringLiteral("font_size");
        const QString margin = QStringLiteral("margin");
        const QString topmost = QStringLiteral("extension_topmost");
        const QString font_color = QStringLiteral("font_color");

        // Only whole decimal integers are accepted: "24.0" and "30.7" both give font_size its
        // default of 24, not 24 or 30.
        QTest::newRow("fraction gives default") << QByteArray("font_size = 24.0") << font_size << QVariant(24);
        QTest::newRow("fraction not truncated") << QByteArray("font_size = 30.7") << font_size << QVariant(24);
        // Spaces around the value are trimmed before parsing, so "   30   " reads as 30.
        QTest::newRow("spaces around") << QByteArray("font_size =   30   ") << font_size << QVariant(30);
        // A leading + or - is accepted, so "+5" reads as 5 and "-3" as -3.
        QTest::newRow("plus sign") << QByteArray("margin = +5") << margin << QVariant(5);
        QTest::newRow("minus sign") << QByteArray("margin = -3") << margin << QVariant(-3);
        // With no digits after the sign the text is not a number, and margin falls back to its
        // default of 60.
        QTest::newRow("sign alone") << QByteArray("margin = -") << margin << QVariant(60);
        QTest::newRow("percent") << QByteArray("margin = %") << margin << QVariant(60);
        QTest::newRow("empty integer") << QByteArray("margin =") << margin << QVariant(60);
        // Only base 10 is accepted; "0x10" is not read as 16.
        QTest::newRow("hex is not decimal") << QByteArray("margin = 0x10") << margin << QVariant(60);
        QTest::newRow("inner space") << QByteArray("margin = 1 0") << margin << QVariant(60);
        // 99999999999 exceeds the int range, so it gives the default instead of wrapping or
        // clamping.
        QTest::newRow("beyond int") << QByteArray("margin = 99999999999") << margin << QVariant(60);
        // Full-width digits are accepted as decimal digits, so "３０" reads as 30.
        QTest::newRow("full-width digits") << QByteArray("margin = ３０") << margin << QVariant(30);
        // Keys are looked up without regard to case, and the spaces around "=" are optional.
        QTest::newRow("upper-case key") << QByteArray("FONT_SIZE = 30") << font_size << QVariant(30);
        QTest::newRow("no spaces") << QByteArray("Font_Size=31") << font_size << QVariant(31);
        // Zero is a stored value in its own right, not a sign of a missing key.
        QTest::newRow("fade read") << QByteArray("channel_fade_ms = 0") << QStringLiteral("channel_fade_ms")
                                   << QVariant(0);

        // YES and On read as true in any letter case, as does 1.
        QTest::newRow("YES") << QByteArray("extension_topmost = YES") << topmost << QVariant(true);
        // Booleans have no fallback to the default: "2", "y" and an empty value all read as false,
        // although the written default of extension_topmost is True.
        QTest::newRow("2 is false") << QByteArray("extension_topmost = 2") << topmost << QVariant(false);
        QTest::newRow("On") << QByteArray("extension_topmost = On") << topmost << QVariant(true);
        QTest::newRow("1") << QByteArray("verse_segmentation = 1") << QStringLiteral("verse_segmentation") << QVariant(true);
        QTest::newRow("False") << QByteArray("extension_topmost = False") << topmost << QVariant(false);
        QTest::newRow("empty bool is false") << QByteArray("extension_topmost = ") << topmost << QVariant(false);
        QTest::newRow("y is not yes") << QByteArray("extension_topmost = y") << topmost << QVariant(false);

        // Hex digits are matched without regard to case.
        QTest::newRow("six digits") << QByteArray("font_color = #AbCdEf") << font_color
                                    << QVariant(QColor(0xab, 0xcd, 0xef));
        // Each digit of a three-digit colour is doubled: "#fa0" gives ff, aa, 00.
        QTest::newRow("three digits") << QByteArray("font_color = #fa0") << font_color
                                      << QVariant(QColor(0xff, 0xaa, 0x00));
        // Colour names are resolved as well; skyblue gives 135, 206, 235.
        QTest::newRow("colour name") << QByteArray("bg_color = skyblue") << QStringLiteral("bg_color")
                                     << QVariant(QColor(135, 206, 235));
        // Eight digits put alpha first: "#80FF0000" is red with alpha 0x80.
        QTest::newRow("eight digits keep alpha") << QByteArray("font_color = #80FF0000") << font_color
                                                 << QVariant(QColor(255, 0, 0, 0x80));
        // Kept invalid: the display, not the file reader, replaces it by its fallback.
        QTest::newRow("unparsable colour") << QByteArray("font_color = #GG0000") << font_color << QVariant(QColor());

        // Percent signs and "%(x)s" come back verbatim; values are not interpolated.
        QTest::newRow("percent text") << QByteArray("footer_text = 100% 完成 %(x)s %%") << QStringLiteral("footer_text")
                                      << QVariant(QStringLiteral("100% 完成 %(x)s %%"));
        // Backslashes are kept as they are; they are not escape sequences.
        QTest::newRow("backslash text") << QByteArray("bg_image = C:\\图片\\bg.png") << QStringLiteral("bg_image")
                                        << QVariant(QStringLiteral("C:\\图片\\bg.png"));
        QTest::newRow("text trimmed") << QByteArray("theme =  light  ") << QStringLiteral("theme")
                                      << QVariant(QStringLiteral("light"));
        // Only the first "=" separates key from value; the rest belongs to the value.
        QTest::newRow("equals in value") << QByteArray("footer_text = a = b") << QStringLiteral("footer_text")
                                         << QVariant(QStringLiteral("a = b"));
    }

    // Checks one line per row, written under [Display] with nothing else in the file.
    void stored_text_is_typed()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        write_bytes(ini(), "[Display]\n" + line + "\n");
        const DisplaySettings settings = AppConfig(dir()).load_display_settings();
        QCOMPARE(settings.value(key), expected);
        // The map always has one entry for each known key; keys absent from the file are filled
        // with defaults.
        QCOMPARE(settings.size(), display_setting_keys().size());
    }

    // ---- saving -------------------------------------------------------------------------------

    void saved_value_is_written_as_text_data()
    {
        // line is the exact text expected in the file; read_back is what a fresh instance loads
        // for the key.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QVariant>("read_back");

        // A QColor is written as six lower-case hex digits, so the alpha of 0x80 is lost on disk.
        QTest::newRow("colour alpha dropped, lower case")
            << QStringLiteral("font_color") << QVariant(QColor(0xAB, 0xCD, 0xEF, 0x80))
            << QByteArray("font_color = #abcdef") << QVariant(QColor(0xab, 0xcd, 0xef));
        // Colour text is stored as given; consumers accept both forms.
        QTest::newRow("colour text verbatim") << QStringLiteral("bg_color") << QVariant(QStringLiteral("#ABCDEF"))
                                              << QByteArray("bg_color = #ABCDEF") << QVariant(QColor(0xab, 0xcd, 0xef));
        // Booleans are written as "True" and "False" with a capital first letter.
        QTest::newRow("true") << QStringLiteral("show_scripture_titles") << QVariant(true)
                              << QByteArray("show_scripture_titles = True") << QVariant(true);
        QTest::newRow("false") << QStringLiteral("extension_topmost") << QVariant(false)
                               << QByteArray("extension_topmost = False") << QVariant(false);
        QTest::newRow("integer") << QStringLiteral("font_size") << QVariant(36) << QByteArray("font_size = 36")
                                 << QVariant(36);
        // A qint64 is accepted and written as plain decimal text, reading back as int -4.
        QTest::newRow("negative integer") << QStringLiteral("margin") << QVariant(qint64(-4))
                                          << QByteArray("margin = -4") << QVariant(-4);
        // A double is written as "30.0", which the integer reader rejects, so reading gives the
        // default of 24.
        QTest::newRow("double does not convert back")
            << QStringLiteral("font_size") << QVariant(30.0) << QByteArray("font_size = 30.0") << QVariant(24);
        QTest::newRow("percent footer") << QStringLiteral("footer_text") << QVariant(QStringLiteral("欢迎 100% %1 %%"))
                                        << QByteArray("footer_text = 欢迎 100% %1 %%")
                                        << QVariant(QStringLiteral("欢迎 100% %1 %%"));
        // An empty value still gets the space after "=", matching the form of the default file.
        QTest::newRow("empty text keeps trailing space")
            << QStringLiteral("font_family") << QVariant(QString()) << QByteArray("font_family = ")
            << QVariant(QString());
        // Keys are lower-cased when written, so "Font_Size" updates the existing font_size line.
        QTest::newRow("mixed-case key lower-cased") << QStringLiteral("Font_Size") << QVariant(18)
                                                    << QByteArray("font_size = 18") << QVariant(18);
    }

    void saved_value_is_written_as_text()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, line);
        QFETCH(QVariant, read_back);
        AppConfig config(dir());
        config.save_display_settings({{key, value}});
        QVERIFY(m_messages.isEmpty());
        // The newline on each side makes this match a whole line, not a key that merely ends with
        // this text.
        QVERIFY(ini_bytes().contains(QByteArray("\n" + line + "\n")));
        // Written over the existing key, not appended as a second one.
        QCOMPARE(ini_bytes().count(QByteArray("\n" + line.left(line.indexOf('=') + 1))), 1);
        // The mixed-case key is read back by its lower-case form, the name under which it was
        // stored.
        QCOMPARE(AppConfig(dir()).load_display_settings().value(key.toLower()), read_back);
    }

    void partial_save_keeps_other_keys_and_adds_unknown_ones()
    {
        AppConfig config(dir());
        // Two separate saves; the second must not reset what the first stored.
        config.save_display_settings({{QStringLiteral("title_size"), 28}});
        config.save_display_settings({{QStringLiteral("font_size"), 40}, {QStringLiteral("Custom_Key"), QStringLiteral("x")}});
        const QByteArray bytes = ini_bytes();
        QVERIFY(bytes.contains("\ntitle_size = 28\n"));
        QVERIFY(bytes.contains("\nfont_size = 40\n"));
        // An unknown key is accepted, lower-cased and appended at the end of [Display].
        QVERIFY(bytes.contains("\nextension_screen_name = \ncustom_key = x\n\n[Window]"));
        const DisplaySettings settings = AppConfig(dir()).load_display_settings();
        QCOMPARE(settings.value(QStringLiteral("title_size")), QVariant(28));
        // Keys no save touched keep their defaults: margin stays 60.
        QCOMPARE(settings.value(QStringLiteral("margin")), QVariant(60));
    }

    // ---- window, histories, style -------------------------------------------------------------

    void window_state_data()
    {
        // stored is the text after "geometry = " in [Window]; bytes is what it must decode to when
        // present.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("bytes");

        // "AQID" is standard base64 for the bytes 01 02 03; the padded "AQI=" gives 01 02.
        QTest::newRow("decodes") << QByteArray("AQID") << true << QByteArray("\x01\x02\x03");
        QTest::newRow("padded") << QByteArray("AQI=") << true << QByteArray("\x01\x02");
        // An empty value means no saved geometry, returned as an empty optional rather than an
        // empty array.
        QTest::newRow("empty") << QByteArray() << false << QByteArray();
        // Text that is not valid base64 is also reported as absent instead of decoding partially.
        QTest::newRow("not base64") << QByteArray("@@not base64!!") << false << QByteArray();
        // The URL-safe alphabet with '-' and '_' is rejected; only the standard alphabet decodes.
        QTest::newRow("url alphabet") << QByteArray("-_-_") << false << QByteArray();
    }

    void window_state()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, present);
        QFETCH(QByteArray, bytes);
        // A complete [Display] keeps construction from completing or replacing the file, so
        // [Window] is read as written.
        write_bytes(ini(), complete_display_section() + "\n[Window]\ngeometry = " + stored + "\n");
        const std::optional<QByteArray> state = AppConfig(dir()).load_window_state();
        QCOMPARE(state.has_value(), present);
        if (present)
            QCOMPARE(*state, bytes);
    }

    void window_state_round_trips()
    {
        QByteArray geometry;
        // All 256 byte values, so any byte lost or altered in the base64 round trip would show.
        for (int i = 0; i < 256; ++i)
            geometry.append(char(i));
        AppConfig config(dir());
        config.save_window_state(geometry);
        // The geometry is stored with the standard alphabet, padding included.
        QVERIFY(ini_bytes().contains(QByteArray("\ngeometry = " + geometry.toBase64() + "\n")));
        QCOMPARE(AppConfig(dir()).load_window_state(), std::optional<QByteArray>(geometry));

        // Saving an empty array clears the value, and it then reads back as absent.
        config.save_window_state(QByteArray());
        QVERIFY(ini_bytes().contains("\ngeometry = \n"));
        QVERIFY(!AppConfig(dir()).load_window_state().has_value());
    }

    // History entries keep their key order and their Chinese text unescaped in the file.
    void history_is_written_as_json_in_file()
    {
        AppConfig config(dir());
        // OrderedMap keeps insertion order, so the JSON lists book before spans and c, s, e in
        // that order.
        const QVariant entry = QVariant::fromValue(OrderedMap{
            {QStringLiteral("book"), QStringLiteral("创世记")},
            {QStringLiteral("spans"), QVariantList{QVariant::fromValue(OrderedMap{
                                          {QStringLiteral("c"), 1}, {QStringLiteral("s"), 26}, {QStringLiteral("e"), 28}})}}});
        // The embedded quote in the second entry has to be escaped as \" in the stored JSON.
        config.save_history({entry, QVariant::fromValue(OrderedMap{{QStringLiteral("book"), QStringLiteral("约\"翰")}})});
        QVERIFY(ini_bytes().contains(
            "\nsearch_history = [{\"book\": \"创世记\", \"spans\": [{\"c\": 1, \"s\": 26, \"e\": 28}]}, "
            "{\"book\": \"约\\\"翰\"}]\n"));

        // Loading returns plain QVariantMap entries rather than OrderedMap, as the metaType check
        // shows.
        const QVariantList loaded = AppConfig(dir()).load_history();
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded.at(0).metaType().id(), int(QMetaType::QVariantMap));
        const QVariantMap first = loaded.at(0).toMap();
        QCOMPARE(first.value(QStringLiteral("book")).toString(), QStringLiteral("创世记"));
        QCOMPARE(first.value(QStringLiteral("spans")).toList().value(0).toMap().value(QStringLiteral("s")).toInt(), 26);
        QCOMPARE(loaded.at(1).toMap().value(QStringLiteral("book")).toString(), QStringLiteral("约\"翰"));

        // The scripture search list is stored as a JSON array of strings in its own section; "50%"
        // is kept verbatim.
        config.save_scripture_search_history(QStringList{QStringLiteral("爱"), QStringLiteral("50%")});
        QVERIFY(ini_bytes().contains("\n[ScriptureSearch]\nhistory = [\"爱\", \"50%\"]\n"));
        QCOMPARE(AppConfig(dir()).load_scripture_search_history(),
                 (QStringList{QStringLiteral("爱"), QStringLiteral("50%")}));
    }

    void damaged_json_reads_as_empty_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QVariant>("expected");

        // Each kind of data has its own empty value, and comparing QVariants checks the type too:
        // list, string list or map.
        const QVariant empty_list = QVariantList{};
        const QVariant empty_strings = QStringList{};
        const QVariant empty_map = QVariantMap{};
        // Truncated JSON, an object where an array belongs, and an empty value all read as an
        // empty list.
        QTest::newRow("history not json") << QByteArray("[History]\nsearch_history = [{") << empty_list;
        QTest::newRow("history an object") << QByteArray("[History]\nsearch_history = {}") << empty_list;
        QTest::newRow("history empty") << QByteArray("[History]\nsearch_history =") << empty_list;
        QTest::newRow("search a string") << QByteArray("[ScriptureSearch]\nhistory = \"爱\"") << empty_strings;
        // Elements that are not strings are dropped, and the remaining strings keep their order.
        QTest::newRow("search keeps texts only")
            << QByteArray("[ScriptureSearch]\nhistory = [\"爱\", 3, null, \"望\"]")
            << QVariant(QStringList{QStringLiteral("爱"), QStringLiteral("望")});
        QTest::newRow("style a list") << QByteArray("[Sermon]\ntext_style = [1]") << empty_map;
        QTest::newRow("style broken") << QByteArray("[Sermon]\ntext_style = {\"size\": ") << empty_map;
        QTest::newRow("style empty") << QByteArray("[Sermon]\ntext_style = ") << empty_map;
        // JSON numbers come back as qint64 and JSON booleans as bool.
        QTest::newRow("style read")
            << QByteArray("[Sermon]\ntext_style = {\"size\": 30, \"bold\": true}")
            << QVariant(QVariantMap{{QStringLiteral("size"), qint64(30)}, {QStringLiteral("bold"), true}});
    }

    // Picks the loader from the section header at the start of the row's text.
    void damaged_json_reads_as_empty()
    {
        QFETCH(QByteArray, section);
        QFETCH(QVariant, expected);
        // With a complete [Display], the extra section is read exactly as written, without
        // completion.
        write_bytes(ini(), complete_display_section() + "\n" + section + "\n");
        const AppConfig config(dir());
        QVariant actual;
        if (section.startsWith("[History]"))
            actual = config.load_history();
        else if (section.startsWith("[ScriptureSearch]"))
            actual = config.load_scripture_search_history();
        else
            actual = config.load_sermon_text_style();
        QCOMPARE(actual, expected);
    }

    // Only mappings can be stored as the sermon text style.
    void sermon_text_style_accepts_mappings_only()
    {
        AppConfig config(dir());
        const QByteArray before = ini_bytes();
        // A JSON-looking string and a list are both refused without writing anything, so the file
        // stays byte-identical.
        config.save_sermon_text_style(QStringLiteral("{\"size\": 30}"));
        config.save_sermon_text_style(QVariantList{1, 2});
        QCOMPARE(ini_bytes(), before);
        // No text_style key exists until a mapping is saved.
        QVERIFY(!before.contains("text_style"));

        config.save_sermon_text_style(QVariant::fromValue(
            OrderedMap{{QStringLiteral("size"), 30}, {QStringLiteral("font"), QStringLiteral("微软雅黑")}}));
        // text_style becomes the only key of [Sermon], the last section in the file, with keys in
        // OrderedMap insertion order.
        QVERIFY(ini_bytes().endsWith("[Sermon]\ntext_style = {\"size\": 30, \"font\": \"微软雅黑\"}\n\n"));
        // A plain QVariantMap is accepted as well and replaces the earlier style.
        config.save_sermon_text_style(QVariantMap{{QStringLiteral("bold"), true}});
        QCOMPARE(AppConfig(dir()).load_sermon_text_style(), (QVariantMap{{QStringLiteral("bold"), true}}));
    }

    // ---- failures -----------------------------------------------------------------------------

    void failed_write_is_reported_and_kept_in_memory_data()
    {
        // Two ways to make every write fail after the file was first created.
        QTest::addColumn<QString>("mode");
        QTest::newRow("config.ini replaced by a folder") << QStringLiteral("target-dir");
        QTest::newRow("read-only folder") << QStringLiteral("read-only");
    }

    // Runs each of the five save methods once against a file that can no longer be replaced.
    void failed_write_is_reported_and_kept_in_memory()
    {
        QFETCH(QString, mode);
        AppConfig config(dir());
        QVERIFY(m_messages.isEmpty());

        if (mode == u"target-dir") {
            // A folder with a child now sits at the config.ini path, so the new file cannot be
            // renamed over it.
            QVERIFY(QFile::remove(ini()));
            QVERIFY(QDir(dir()).mkpath(QStringLiteral("config.ini/inside")));
        } else {
            QVERIFY(QFile::setPermissions(dir(), READ_ONLY_DIR));
            // If the probe succeeds, permissions are not being enforced; write access is restored
            // by hand because the guard below is not yet set up.
            if (!write_is_refused_in(dir())) {
                QFile::setPermissions(dir(), WRITABLE_DIR);
                QSKIP("permissions are not enforced for this user (root)");
            }
        }
        // Runs on every exit from here on, failures included, so QTemporaryDir can delete the
        // folder.
        auto restore = qScopeGuard([&] { QFile::setPermissions(dir(), WRITABLE_DIR); });
        // Read once, to show afterwards that no failed save changed what is at the path.
        const QByteArray before = ini_bytes();

        // One save of each kind: each one attempts its own write and must report its own failure.
        config.save_display_settings({{QStringLiteral("font_size"), 40}});
        config.save_window_state(QByteArray("\x05\x06", 2));
        config.save_history({QVariant::fromValue(OrderedMap{{QStringLiteral("book"), QStringLiteral("诗篇")}})});
        config.save_scripture_search_history(QStringList{QStringLiteral("平安")});
        config.save_sermon_text_style(QVariantMap{{QStringLiteral("size"), 20}});

        // Five failures give five messages, all with the same title and the same text naming
        // config.ini.
        QCOMPARE(m_messages.size(), 5);
        for (const auto &[title, text] : std::as_const(m_messages)) {
            QCOMPARE(title, QStringLiteral("保存失败"));
            QCOMPARE(text, save_failed_text(config.ini_path()));
        }
        QCOMPARE(ini_bytes(), before);
        // In this mode, config.ini is the only entry left in the folder afterwards.
        if (mode == u"target-dir") // the written temporary files were cleaned up
            QCOMPARE(QDir(dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{QStringLiteral("config.ini")});

        // Each value stays readable from this instance although nothing reached the disk.
        QCOMPARE(config.load_display_settings().value(QStringLiteral("font_size")), QVariant(40));
        QCOMPARE(config.load_window_state(), std::optional<QByteArray>(QByteArray("\x05\x06", 2)));
        QCOMPARE(config.load_history().value(0).toMap().value(QStringLiteral("book")).toString(), QStringLiteral("诗篇"));
        QCOMPARE(config.load_scripture_search_history(), QStringList{QStringLiteral("平安")});
        QCOMPARE(config.load_sermon_text_style().value(QStringLiteral("size")).toInt(), 20);
    }

    // A file in the way is not a permission problem: no "权限警告", but the first write (the new
    // file) fails and says so, and the session runs on defaults.
    void data_folder_blocked_by_file()
    {
        // A regular file named blocker makes creating blocker/data impossible.
        write_bytes(QDir(dir()).filePath(QStringLiteral("blocker")), "x");
        const QString data_dir = QDir(dir()).filePath(QStringLiteral("blocker/data"));
        // Creating the folder fails, but not for lack of permission, so the only message is the
        // failed write of the new file.
        AppConfig config(data_dir);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.at(0).first, QStringLiteral("保存失败"));
        QCOMPARE(m_messages.at(0).second, save_failed_text(config.ini_path()));
        // The session still runs, on the default settings.
        QCOMPARE(config.load_display_settings(), default_display_settings());
    }

    void data_folder_refused_warns_about_permission()
    {
        // locked itself exists, but refuses new entries, so the data folder cannot be created
        // inside it.
        const QString parent = QDir(dir()).filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(parent));
        QVERIFY(QFile::setPermissions(parent, READ_ONLY_DIR));
        // Set up before the possible skip, so permissions are restored on that path too.
        auto restore = qScopeGuard([&] { QFile::setPermissions(parent, WRITABLE_DIR); });
        if (!write_is_refused_in(parent))
            QSKIP("permissions are not enforced for this user (root)");

        const QString data_dir = QDir(parent).filePath(QStringLiteral("data"));
        // Two messages in this order: the permission warning naming data_dir, then the failed
        // write of the new file.
        AppConfig config(data_dir);
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages.at(0).first, QStringLiteral("权限警告"));
        QCOMPARE(m_messages.at(0).second,
                 QStringLiteral("目录无写入权限：") + data_dir + QStringLiteral("\n本次会话设置无法保存。"));
        QCOMPARE(m_messages.at(1).first, QStringLiteral("保存失败"));
        QCOMPARE(config.load_display_settings(), default_display_settings());
    }

    // ---- encodings ----------------------------------------------------------------------------

    void encodings_are_read_data()
    {
        QTest::addColumn<QByteArray>("content");
        // A complete [Display] plus a footer in Chinese with a full-width comma, so a decoding
        // error would change the text read.
        const QString text = QString::fromUtf8(complete_display_section()) + u"footer_text = 以马内利，神与我们同在\n";
        QTest::newRow("utf-8") << text.toUtf8();
        // EF BB BF is the UTF-8 byte order mark.
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF" + text.toUtf8());
        // Written as Notepad writes it: UTF-16 little-endian with BOM and CRLF line ends.
        QTest::newRow("utf-16 le with bom (Notepad)") << utf16le_with_bom(QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
        // Big-endian UTF-16 with its own BOM, to show the reader follows whichever BOM it finds.
        QStringEncoder big_endian(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        QTest::newRow("utf-16 be with bom") << QByteArray(big_endian.encode(text));
        // A hand edit saved by a Chinese editor in the legacy encoding is not valid UTF-8.
        QStringEncoder gb18030("GB18030");
        QVERIFY(gb18030.isValid());
        QTest::newRow("gbk") << QByteArray(gb18030.encode(text));
    }

    // Every encoding must give the same footer, silently and without rewriting the file.
    void encodings_are_read()
    {
        QFETCH(QByteArray, content);
        write_bytes(ini(), content);
        AppConfig config(dir());
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(config.load_display_settings().value(QStringLiteral("footer_text")).toString(),
                 QStringLiteral("以马内利，神与我们同在"));
        // The file is complete, so it is left as it was, in its original encoding, and no backup
        // is made.
        QCOMPARE(ini_bytes(), content); // nothing to complete: left as it was
        QVERIFY(!QFileInfo::exists(config.backup_path()));

        // The next save writes the program's own form, in UTF-8, without losing the text.
        config.save_window_state(QByteArray("\x01", 1));
        // The rewritten file starts with "[Display]" directly: UTF-8 without a BOM and with LF
        // line ends.
        QVERIFY(ini_bytes().startsWith("[Display]\n"));
        QVERIFY(ini_bytes().contains("footer_text = 以马内利，神与我们同在\n"));
    }

    // ---- replacing and writing ----------------------------------------------------------------

    // Until the old file is safe in config.ini.bak, it is not written over.
    void replaced_file_waits_for_its_backup()
    {
        // No [Display] section, so construction has to replace this file with the defaults.
        const QByteArray content = QByteArrayLiteral("[Anzeige]\nschrift = 30\n");
        write_bytes(ini(), content);
        // A folder at config.ini.bak with a child keeps the backup from being written.
        QVERIFY(QDir(dir()).mkpath(QStringLiteral("config.ini.bak/blocker")));

        AppConfig config(dir());
        // The replacement write is refused and reported once; the original content stays on disk.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.at(0).first, QStringLiteral("保存失败"));
        QCOMPARE(ini_bytes(), content);
        QCOMPARE(config.load_display_settings(), default_display_settings());
        // Saves are refused too while the backup cannot be made, each raising one more message.
        config.save_display_settings({{QStringLiteral("font_size"), 32}});
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(ini_bytes(), content);

        // With the blocker gone, the next save first makes the backup, then writes the file, and
        // raises no message.
        QVERIFY(QDir(QDir(dir()).filePath(QStringLiteral("config.ini.bak"))).removeRecursively());
        config.save_display_settings({{QStringLiteral("font_size"), 33}});
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(read_bytes(config.backup_path()), content);
        QCOMPARE(AppConfig(dir()).load_display_settings().value(QStringLiteral("font_size")), QVariant(33));
    }

    // Earlier versions wrote through the fixed name config.ini.tmp: anything at that name (a
    // second copy's half-written file, a folder) broke or emptied the save.
    void saves_write_through_names_of_their_own()
    {
        // A folder at the name config.ini.tmp; saves must complete using other names.
        QVERIFY(QDir(dir()).mkdir(QStringLiteral("config.ini.tmp")));
        AppConfig config(dir());
        // Five saves of 30 to 34, so the last one written is 34.
        for (int i = 0; i < 5; ++i)
            config.save_display_settings({{QStringLiteral("font_size"), 30 + i}});
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(AppConfig(dir()).load_display_settings().value(QStringLiteral("font_size")), QVariant(34));
        // Only config.ini and the pre-existing folder remain; no temporary file is left.
        QCOMPARE(QDir(dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{QStringLiteral("config.ini"), QStringLiteral("config.ini.tmp")}));
    }

    // Two writers at once (two copies of the program before the single-copy check existed, or a
    // sync tool): a reader must only ever see one whole file or the other, never a short one.
    void concurrent_writers_never_leave_a_short_file()
    {
        // Two instances using the same file, each with its own state in memory.
        AppConfig first(dir());
        AppConfig second(dir());
        QMutex lock;
        QStringList failures;
        // The saves run on worker threads, so this handler guards the list with a mutex; it
        // captures locals and is replaced before they go out of scope.
        set_critical_message_handler([&](const QString &title, const QString &text) {
            QMutexLocker locker(&lock);
            failures.append(title + u' ' + text);
        });

        // 150 saves per thread; the bases of 100 and 1000 keep the two writers' values apart.
        const auto writer = [&](AppConfig *config, int base) {
            for (int i = 0; i < 150; ++i)
                config->save_display_settings({{QStringLiteral("font_size"), base + i}});
        };
        std::unique_ptr<QThread> a(QThread::create(writer, &first, 100));
        std::unique_ptr<QThread> b(QThread::create(writer, &second, 1000));
        int reads = 0;
        int broken = 0;
        a->start();
        b->start();
        // The main thread rereads the file for as long as either writer runs; a read lacking
        // [Display] or [Sermon] counts as a partial file.
        while (!a->isFinished() || !b->isFinished()) {
            const IniDocument document = IniDocument::parse(ini_bytes());
            ++reads;
            if (!document.has_section(QStringLiteral("Display")) || !document.has_section(QStringLiteral("Sermon")))
                ++broken;
        }
        // The threads have finished by now; wait() makes sure they are fully done before their
        // std::unique_ptr deletes them.
        a->wait();
        b->wait();
        // The member handler goes back in place of the one capturing these locals, so cleanup()
        // restores the state init() saved.
        set_critical_message_handler([this](const QString &title, const QString &text) { m_messages.append({title, text}); });

        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(broken, 0);
        QVERIFY(reads > 0);
        // After both writers finish, config.ini is the only entry: neither left a temporary file.
        QCOMPARE(QDir(dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("config.ini")});
    }

    // ---- the INI form itself ------------------------------------------------------------------

    void ini_form_is_normalised_data()
    {
        // input is parsed and written back; written is the normalised text it must produce.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("written");

        // The BOM is dropped, CRLF becomes LF, and each section is closed by one blank line.
        QTest::newRow("crlf and bom") << QByteArray("\xEF\xBB\xBF[A]\r\nk = v\r\n\r\n") << QByteArray("[A]\nk = v\n\n");
        QTest::newRow("comments and junk skipped")
            << QByteArray("# c = 1\n[A]\n; x = 2\njunk line\n= no key\n  k=v  \n") << QByteArray("[A]\nk = v\n\n");
        // Keys that appear before any section header are dropped.
        QTest::newRow("keys before a section dropped") << QByteArray("early = 1\n[A]\nk = v\n")
                                                       << QByteArray("[A]\nk = v\n\n");
        // Keys compare without regard to case: "A = 3" overwrites a, which keeps its first place
        // and lower-case name.
        QTest::newRow("duplicate key: last value, first place")
            << QByteArray("[A]\na = 1\nb = 2\nA = 3\n") << QByteArray("[A]\na = 3\nb = 2\n\n");
        // A section header that appears again continues the earlier section rather than starting a
        // second one.
        QTest::newRow("repeated section continues the first")
            << QByteArray("[A]\na = 1\n[B]\n[A]\nc = 3\n") << QByteArray("[A]\na = 1\nc = 3\n\n[B]\n\n");
        // "[B" lacks its closing bracket, so b = 2 is dropped until the next valid header, [C].
        QTest::newRow("broken header drops its keys")
            << QByteArray("[A]\na = 1\n[B\nb = 2\n[C]\nc = 3\n") << QByteArray("[A]\na = 1\n\n[C]\nc = 3\n\n");
        // Values are kept byte for byte: no interpolation, escapes, quote removal or inline
        // comments.
        QTest::newRow("values verbatim")
            << QByteArray("[A]\nk = %(x)s \\n \"q\" ;not a comment\n") << QByteArray("[A]\nk = %(x)s \\n \"q\" ;not a comment\n\n");
        // A lone CR also ends a line, as in old Mac text files.
        QTest::newRow("old mac line ends") << QByteArray("[A]\rk = v\r") << QByteArray("[A]\nk = v\n\n");
    }

    void ini_form_is_normalised()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, written);
        // Parsing and writing with nothing in between, so the output shows normalisation alone.
        QCOMPARE(IniDocument::parse(input).to_utf8(), written);
    }

    // A value with a line break would split into a junk line and lose its tail on the next read.
    void ini_value_line_breaks_are_flattened()
    {
        // set_value stores the key lower-cased, so "Key" is written as "key".
        IniDocument document;
        document.set_value(QStringLiteral("A"), QStringLiteral("Key"), QStringLiteral("one\ntwo\r\nthree"));
        // Each line break becomes one space: "\n" gives one, and "\r\n" gives two, hence "two
        // three".
        QCOMPARE(document.to_utf8(), QByteArray("[A]\nkey = one two  three\n\n"));
        // The flattened value survives a reparse whole, and the lookup with "KEY" finds it
        // regardless of case.
        QCOMPARE(IniDocument::parse(document.to_utf8()).value(QStringLiteral("A"), QStringLiteral("KEY")),
                 std::optional<QString>(QStringLiteral("one two  three")));
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_app_config.moc"
