// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// (Expected texts with backslashes avoid raw strings: moc misreads them and skips the class.)
// The ordered JSON writer and parser: config.ini, sermon.json and text runs depend on key order,
// exact separators and unescaped Chinese text, and older files were written by Python's json.

#include "core/ordered_json.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cmath>
#include <limits>

using namespace veridane;

namespace {

// Reads one stored sample document for the given style name, for example "ini" gives
// json/document.ini.json under the test data directory; qFatal ends the whole run when the file
// cannot be opened, so a missing sample never turns into an empty document that parses as
// malformed.
QByteArray fixture(const QString &style)
{
    QFile file(QDir(test::test_data_dir()).filePath(u"json/document." + style + u".json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

// The span's keys c, s and e are in an order that no key sort would give, so any sorting done by
// the writer shows up in the expected text; the values 3, 16, 16 cover an integer repeated under
// two keys.
OrderedMap history_entry()
{
    return OrderedMap{{QStringLiteral("book"), QStringLiteral("创世记")},
                      {QStringLiteral("spans"),
                       QVariantList{QVariant::fromValue(OrderedMap{{QStringLiteral("c"), 3},
                                                                   {QStringLiteral("s"), 16},
                                                                   {QStringLiteral("e"), 16}})}}};
}

// Puts a string, a list holding one filled and one empty object, an empty list, a null held as
// nullptr and a bool into one tree, so the indented style is tested on empty containers, which
// must stay inline as "[]" and "{}".
QVariant sermon_like()
{
    return QVariant::fromValue(OrderedMap{
        {QStringLiteral("title"), QStringLiteral("主日")},
        {QStringLiteral("slides"),
         QVariantList{QVariant::fromValue(OrderedMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QVariantList{}}}),
                      QVariant::fromValue(OrderedMap{})}},
        {QStringLiteral("n"), QVariant::fromValue(nullptr)},
        {QStringLiteral("t"), true},
    });
}

} // namespace

// Data-driven tests: each slot ending in _data adds named columns and rows, and the slot of the
// same name without the suffix runs once per row, reading the columns back by name with QFETCH.
class TestOrderedJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is a value, a style and the exact text expected: Ini puts ", " and ": " between
    // items, Compact puts nothing, and Indented puts every item on its own line two spaces deeper
    // per level.
    void writes_each_style_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<JsonStyle>("style");
        QTest::addColumn<QString>("expected");

        const QVariant entry = QVariant::fromValue(history_entry());
        // Insertion order must survive: "c", "s", "e" is not alphabetical.
        QTest::newRow("ini keeps order") << entry << JsonStyle::Ini
                                         << QStringLiteral(R"({"book": "创世记", "spans": [{"c": 3, "s": 16, "e": 16}]})");
        QTest::newRow("compact") << entry << JsonStyle::Compact
                                 << QStringLiteral(R"({"book":"创世记","spans":[{"c":3,"s":16,"e":16}]})");
        // Byte for byte what Python's json.dumps(indent=2, ensure_ascii=False) gives.
        QTest::newRow("indented nested with empties")
            << sermon_like() << JsonStyle::Indented
            << QStringLiteral("{\n  \"title\": \"主日\",\n  \"slides\": [\n    {\n      \"a\": 1,\n      \"b\": []\n"
                              "    },\n    {}\n  ],\n  \"n\": null,\n  \"t\": true\n}");
        // QVariantMap keeps its keys sorted, so "z", though given first, is written after "a";
        // only OrderedMap keeps insertion order.
        QTest::newRow("plain map is sorted")
            << QVariant(QVariantMap{{QStringLiteral("z"), 1}, {QStringLiteral("a"), false}}) << JsonStyle::Ini
            << QStringLiteral(R"({"a": false, "z": 1})");
        QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("爱"), QStringLiteral("信心")})
                                     << JsonStyle::Ini << QStringLiteral(R"(["爱", "信心"])");
        QTest::newRow("empty list ini") << QVariant(QVariantList{}) << JsonStyle::Ini << QStringLiteral("[]");
        QTest::newRow("empty object indented") << QVariant::fromValue(OrderedMap{}) << JsonStyle::Indented
                                               << QStringLiteral("{}");
        // A default-constructed QVariant holds nothing and is written as the literal null.
        QTest::newRow("invalid variant is null") << QVariant() << JsonStyle::Ini << QStringLiteral("null");
        QTest::newRow("int stays int") << QVariant(24) << JsonStyle::Ini << QStringLiteral("24");
        // 9007199254740993 is 2^53 + 1, which no double can hold exactly, so the exact digits show
        // that a qint64 is written as an integer and never passes through a double.
        QTest::newRow("large int64") << QVariant(qint64(9007199254740993)) << JsonStyle::Ini
                                     << QStringLiteral("9007199254740993");
        // JSON has no form for NaN, so it is written as null.
        QTest::newRow("nan is null") << QVariant(std::nan("")) << JsonStyle::Ini << QStringLiteral("null");
        // Widened to double, 0.1f would print with many more digits, so "0.1" shows that a float
        // is given the shortest digits that read back as the same float.
        QTest::newRow("float shortest as float") << QVariant(0.1f) << JsonStyle::Ini << QStringLiteral("0.1");
        // 2^64 - 1 is above the qint64 range, so unsigned values need their own exact path.
        QTest::newRow("unsigned") << QVariant(quint64(18446744073709551615ULL)) << JsonStyle::Ini
                                  << QStringLiteral("18446744073709551615");
        // A QByteArray is written as a JSON string, its bytes taken as UTF-8 text.
        QTest::newRow("bytes as text") << QVariant(QByteArray("中")) << JsonStyle::Ini << QStringLiteral("\"中\"");
        // Each nested list goes two spaces deeper, and each closing bracket returns to its
        // parent's indentation.
        QTest::newRow("deep indentation")
            << QVariant(QVariantList{QVariantList{QVariantList{1}}}) << JsonStyle::Indented
            << QStringLiteral("[\n  [\n    [\n      1\n    ]\n  ]\n]");
    }

    void writes_each_style()
    {
        QFETCH(QVariant, value);
        QFETCH(JsonStyle, style);
        QFETCH(QString, expected);
        // The comparison is exact, so any stray space or newline fails the row.
        QCOMPARE(to_json(value, style), expected);
    }

    void escapes_strings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // Expected texts are compact JSON strings, quotes included; the named escapes below cover
        // newline, carriage return, tab, backspace and form feed.
        QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c") << QStringLiteral("\"a\\\"b\\\\c\"");
        QTest::newRow("named controls") << QStringLiteral("\n\r\t\b\f") << QStringLiteral("\"\\n\\r\\t\\b\\f\"");
        QTest::newRow("other controls") << QString(QChar(0x01)) + QChar(0x1f) << QStringLiteral("\"\\u0001\\u001f\"");
        // DEL (0x7f) and the slash are written as they are, without escapes.
        QTest::newRow("del and slash raw") << QString(QChar(0x7f)) + u'/' << QString(u'"') + QChar(0x7f) + u"/\"";
        QTest::newRow("chinese raw") << QStringLiteral("约翰福音") << QStringLiteral("\"约翰福音\"");
        QTest::newRow("non-bmp raw") << QStringLiteral("𠀀😀") << QStringLiteral("\"𠀀😀\"");
        // A lone surrogate has no UTF-8 form; writing it raw would corrupt the file.
        QTest::newRow("lone surrogate escaped") << QString(QChar(0xD800)) + u'x' << QStringLiteral("\"\\ud800x\"");
        // Percent sequences such as %1 come out unchanged, so nothing treats the text as a format
        // string.
        QTest::newRow("percent verbatim") << QStringLiteral("100% %1 %%") << QStringLiteral("\"100% %1 %%\"");
        // Six bytes out for one unit in, many times over: the output must keep growing in step.
        QTest::newRow("long run of escapes") << QString(QString(3000, QChar(0x01)) + u'中')
                                             << QString(u'"' + QStringLiteral("\\u0001").repeated(3000) + u"中\"");
        // Each of the 3000 low surrogates stands alone, since a pair needs a high unit before a
        // low one, so each one is escaped on its own.
        QTest::newRow("long run of lone surrogates") << QString(3000, QChar(0xDC00))
                                                     << QString(u'"' + QStringLiteral("\\udc00").repeated(3000) + u'"');
    }

    void escapes_strings()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The expected text is checked first, then parsed back: the parser must turn each escape,
        // lone surrogates included, back into the same UTF-16 units.
        const QString json = to_json(text, JsonStyle::Compact);
        QCOMPARE(json, expected);
        // ok starts false so that the final check shows parse_json itself set it to true.
        bool ok = false;
        QCOMPARE(parse_json(json.toUtf8(), &ok).toString(), text);
        QVERIFY(ok);
    }

    // Each row gives the text of a double in the form Python's repr uses: integral values keep
    // ".0", fixed notation is used from 1e-4 up to below 1e16, and exponent form has a sign and at
    // least two exponent digits.
    void writes_doubles_like_python_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("integral") << 24.0 << QStringLiteral("24.0");
        QTest::newRow("one") << 1.0 << QStringLiteral("1.0");
        QTest::newRow("half") << 0.5 << QStringLiteral("0.5");
        QTest::newRow("shortest") << 0.1 << QStringLiteral("0.1");
        // 0.1 + 0.2 is not the double nearest 0.3 and needs 17 significant digits to read back the
        // same.
        QTest::newRow("round trip digits") << 0.1 + 0.2 << QStringLiteral("0.30000000000000004");
        QTest::newRow("third") << 1.0 / 3.0 << QStringLiteral("0.3333333333333333");
        // Negative zero keeps its sign as "-0.0".
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("-0.0");
        // 1e15 and the 16-digit value below are the largest in these rows still written in fixed
        // form; 1e16 switches to exponent form, with no ".0" on the mantissa.
        QTest::newRow("last fixed") << 1e15 << QStringLiteral("1000000000000000.0");
        QTest::newRow("16 digits fixed") << 9999999999999998.0 << QStringLiteral("9999999999999998.0");
        QTest::newRow("first exponent") << 1e16 << QStringLiteral("1e+16");
        QTest::newRow("big mantissa") << 1.5e300 << QStringLiteral("1.5e+300");
        // 0.0001 stays fixed while 1e-5 switches to exponent form, padded to two digits as "e-05".
        QTest::newRow("small fixed") << 0.0001 << QStringLiteral("0.0001");
        QTest::newRow("small exponent") << 1e-5 << QStringLiteral("1e-05");
        QTest::newRow("small mantissa") << 2.5e-7 << QStringLiteral("2.5e-07");
        // 5e-324 is the smallest positive subnormal double.
        QTest::newRow("denormal") << 5e-324 << QStringLiteral("5e-324");
    }

    void writes_doubles_like_python()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        // double_to_text and to_json must agree, since the writer relies on the same digits.
        QCOMPARE(double_to_text(value), expected);
        QCOMPARE(to_json(value), expected);
        bool ok = false;
        const QVariant back = parse_json(expected.toUtf8(), &ok);
        QVERIFY(ok);
        // Even integral-looking texts such as "24.0" must parse back as Double, not LongLong, so
        // that writing them again keeps the ".0".
        QCOMPARE(back.metaType().id(), int(QMetaType::Double));
        QCOMPARE(back.toDouble(), value);
    }

    void round_trips_every_style_data()
    {
        QTest::addColumn<JsonStyle>("style");
        // Each style is round-tripped on its own, since separators and newlines differ per style.
        QTest::newRow("ini") << JsonStyle::Ini;
        QTest::newRow("indented") << JsonStyle::Indented;
        QTest::newRow("compact") << JsonStyle::Compact;
    }

    // The parser must give back the tree the writer was given, object order included, since
    // sermon files are read, edited and written again.
    void round_trips_every_style()
    {
        QFETCH(JsonStyle, style);
        // The tree's top keys are out of alphabetical order, and its values mix a nested ordered
        // object, a negative qint64, a double, a string needing escapes next to a character beyond
        // the basic plane, a nested sermon-like tree and a bool.
        const QVariant tree = QVariant::fromValue(OrderedMap{
            {QStringLiteral("zeta"), QVariantList{QVariant::fromValue(history_entry()), qint64(-7), 2.5}},
            {QStringLiteral("alpha"), QStringLiteral("tab\there \"quoted\" 😀")},
            {QStringLiteral("mid"), sermon_like()},
            {QStringLiteral("flag"), false},
        });
        bool ok = false;
        // The UTF-8 bytes from to_json_utf8 are what the parser reads, as from a file.
        const QVariant parsed = parse_json(to_json_utf8(tree, style), &ok);
        QVERIFY(ok);
        // The top-level key order must come back as written, not sorted.
        QCOMPARE(parsed.value<OrderedMap>().keys(),
                 (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("mid"), QStringLiteral("flag")}));
        // Same writer output means same tree, with type and order.
        QCOMPARE(to_json(parsed, style), to_json(tree, style));
    }

    void parses_values_data()
    {
        QTest::addColumn<QByteArray>("json");
        // The type column holds the metatype id the parsed value must have.
        QTest::addColumn<QString>("rewritten"); // the parsed value written back compactly
        QTest::addColumn<int>("type");

        // A number without fraction or exponent parses as LongLong.
        QTest::newRow("integer") << QByteArray("24") << QStringLiteral("24") << int(QMetaType::LongLong);
        QTest::newRow("fraction is double") << QByteArray("24.0") << QStringLiteral("24.0") << int(QMetaType::Double);
        // An uppercase E is accepted, and any exponent makes the value a double, so 1E2 writes
        // back as 100.0.
        QTest::newRow("exponent is double") << QByteArray("1E2") << QStringLiteral("100.0") << int(QMetaType::Double);
        // 9223372036854775808 is one past the qint64 maximum, so it falls back to a double and is
        // written in exponent form.
        QTest::newRow("int64 overflow is double")
            << QByteArray("9223372036854775808") << QStringLiteral("9.223372036854776e+18") << int(QMetaType::Double);
        // Whitespace around the single value is allowed.
        QTest::newRow("negative") << QByteArray(" -3 ") << QStringLiteral("-3") << int(QMetaType::LongLong);
        // null parses as a valid QVariant holding nullptr; an invalid QVariant is returned only on
        // failure.
        QTest::newRow("null") << QByteArray("null") << QStringLiteral("null") << int(QMetaType::Nullptr);
        // The escaped surrogate pair joins into one character, 😀, and is written back raw.
        QTest::newRow("surrogate pair escape") << QByteArray("\"\\ud83d\\ude00\\u4e2d\"") << QStringLiteral("\"😀中\"")
                                               << int(QMetaType::QString);
        QTest::newRow("escaped slash") << QByteArray("\"a\\/b\"") << QStringLiteral("\"a/b\"") << int(QMetaType::QString);
        // A UTF-8 byte-order mark before the value is skipped.
        QTest::newRow("bom accepted") << QByteArray("\xEF\xBB\xBF[1]") << QStringLiteral("[1]")
                                      << int(QMetaType::QVariantList);
        // Last value wins at the first key's position, as Python's dict does.
        QTest::newRow("duplicate key") << QByteArray(R"({"a": 1, "b": 2, "a": 3})") << QStringLiteral(R"({"a":3,"b":2})")
                                       << qMetaTypeId<OrderedMap>();
        // Python writes NaN and -Infinity as bare words; they are read as doubles, and since the
        // writer has no form for them they come back as null.
        QTest::newRow("python NaN read") << QByteArray("[NaN, -Infinity]") << QStringLiteral("[null,null]")
                                         << int(QMetaType::QVariantList);
    }

    void parses_values()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, rewritten);
        QFETCH(int, type);
        bool ok = false;
        const QVariant value = parse_json(json, &ok);
        QVERIFY(ok);
        QCOMPARE(value.metaType().id(), type);
        // Writing the result back compactly checks the parsed value itself, not just its type.
        QCOMPARE(to_json(value, JsonStyle::Compact), rewritten);
    }

    void rejects_malformed_data()
    {
        // Every row must make parse_json clear ok and return an invalid QVariant.
        QTest::addColumn<QByteArray>("json");
        // An empty input and one of whitespace only hold no value, so both fail.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("whitespace") << QByteArray(" \n ");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("missing colon") << QByteArray(R"({"a" 1})");
        QTest::newRow("unquoted key") << QByteArray("{a: 1}");
        QTest::newRow("trailing junk") << QByteArray("[1] x");
        QTest::newRow("two values") << QByteArray("1 2");
        // Leading zeros, a point with no digits after it and a plus sign are all outside the JSON
        // number grammar.
        QTest::newRow("leading zero") << QByteArray("01");
        QTest::newRow("bare point") << QByteArray("1.");
        QTest::newRow("plus sign") << QByteArray("+1");
        // A raw newline inside a string must be escaped to be accepted.
        QTest::newRow("raw control in string") << QByteArray("\"a\nb\"");
        QTest::newRow("bad escape") << QByteArray("\"\\x41\"");
        QTest::newRow("short unicode escape") << QByteArray("\"\\u12\"");
        QTest::newRow("unterminated string") << QByteArray("{\"a\": \"b");
        QTest::newRow("unterminated array") << QByteArray("[1, 2");
        // A literal cut short, such as "nul", fails rather than being taken as null.
        QTest::newRow("truncated literal") << QByteArray("nul");
        QTest::newRow("single quotes") << QByteArray("['a']");
        // Must fail cleanly instead of overflowing the stack.
        QTest::newRow("very deep nesting") << QByteArray(200000, '[');
        // The length 7 is given explicitly because the data starts with a NUL byte, which would
        // otherwise end the array at once.
        QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe[\x01\x80{", 7);
    }

    void rejects_malformed()
    {
        QFETCH(QByteArray, json);
        // ok starts true so that the check shows parse_json itself set it to false.
        bool ok = true;
        const QVariant value = parse_json(json, &ok);
        QVERIFY(!ok);
        QVERIFY(!value.isValid());
    }

    // UTF-8 is read as the document decoded as a whole would read: what is not UTF-8 becomes
    // replacement characters, a byte-order mark counts only at the very start, escapes and raw
    // text mix freely.
    void bytes_read_as_decoded_text_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("expected"); // the value written back compactly

        // inner runs the same bytes through QString::fromUtf8, so each expected replacement
        // character is whatever Qt's own decoder produces, and the parser must match it.
        const auto inner = [](const char *bytes) -> QString { return u'"' + QString::fromUtf8(bytes) + u'"'; };
        // The invalid byte 0xff becomes U+FFFD and the string stays valid.
        QTest::newRow("invalid byte") << QByteArray("\"a\xff b\"") << true << inner("a\xff b");
        QTest::newRow("overlong form") << QByteArray("\"\xC0\xAF\"") << true << inner("\xC0\xAF");
        QTest::newRow("encoded surrogate") << QByteArray("\"\xED\xA0\x80\"") << true << inner("\xED\xA0\x80");
        // E4 B8 is the start of a three-byte sequence that the quote cuts off; it decodes to
        // replacement text and the array still goes on to its second item.
        QTest::newRow("sequence cut by the quote") << QByteArray("[\"\xE4\xB8\", 1]") << true
                                                   << QString(u'[' + inner("\xE4\xB8") + u",1]");
        // The escapes on both sides still decode, and the writer escapes them again around the
        // single U+FFFD.
        QTest::newRow("invalid byte beside escapes") << QByteArray("\"\\n\xff\\t\"") << true
                                                     << QString(u"\"\\n" + QChar(0xFFFD) + u"\\t\"");
        // After the start, a byte-order mark is ordinary text and stays in the string as U+FEFF.
        QTest::newRow("byte-order mark inside a string")
            << QByteArray("[\"\xEF\xBB\xBFx\"]") << true << QString(u"[\"" + QChar(0xFEFF) + u"x\"]");
        // Two marks in a row before the value still read as the array [1].
        QTest::newRow("two byte-order marks first") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[1]") << true
                                                    << QStringLiteral("[1]");
        // The noncharacter U+FFFE is valid UTF-8 and is kept rather than replaced.
        QTest::newRow("noncharacter kept") << QByteArray("\"\xEF\xBF\xBE\"") << true << QString(u'"' + QChar(0xFFFE) + u'"');
        QTest::newRow("four-byte text beside escapes")
            << QByteArray("{\"\xE9\x94\xAE\": \"\xF0\x9F\x98\x80\\n\xE4\xB8\xAD\\u00e9/\"}") << true
            << QStringLiteral("{\"键\":\"😀\\n中é/\"}");
        // Escaped lone surrogates stay lone units after parsing, so the writer escapes them again.
        QTest::newRow("escaped lone surrogates") << QByteArray("[\"\\ud800\", \"x\\udc00\"]") << true
                                                 << QStringLiteral("[\"\\ud800\",\"x\\udc00\"]");
        // Replacement applies only inside strings; an invalid byte where a value should be fails
        // the parse.
        QTest::newRow("invalid byte outside strings") << QByteArray("[1, \xff]") << false << QString();
        // A backslash followed by raw non-ASCII text is not a known escape, so the parse fails.
        QTest::newRow("raw text as an escape") << QByteArray("\"\\\xE4\xB8\xAD\"") << false << QString();
    }

    void bytes_read_as_decoded_text()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(QString, expected);
        // ok starts as the opposite of the expected result so that the comparison shows parse_json
        // set it.
        bool ok = !valid;
        const QVariant value = parse_json(json, &ok);
        QCOMPARE(ok, valid);
        // A failed parse gives an invalid QVariant, which the writer puts out as null.
        QCOMPARE(to_json(value, JsonStyle::Compact), valid ? expected : QStringLiteral("null"));
        // Text already decoded reads the same.
        ok = !valid;
        // The QString overload of parse_json must give the same tree and the same ok as the byte
        // overload.
        QCOMPARE(to_json(parse_json(QString::fromUtf8(json), &ok), JsonStyle::Compact), to_json(value, JsonStyle::Compact));
        QCOMPARE(ok, valid);
    }

    // Large documents share repeated short strings while reading; every value must still be its
    // own, also once more distinct strings arrive than are shared.
    void large_document_keeps_every_string()
    {
        QVariantList expected;
        QByteArray json = "[";
        // 6000 items; one in three gets the unique text v<i> (2000 distinct), the rest "重复" or
        // "x", and keys cycle through k0 to k2499, so key text repeats too; for example i = 3
        // gives k3 with v3, and i = 2503 gives k3 again with 重复.
        for (int i = 0; i < 6000; ++i) {
            const QString text = i % 3 == 0 ? u"v" + QString::number(i) : i % 3 == 1 ? QStringLiteral("重复") : QStringLiteral("x");
            const QVariant item = QVariant::fromValue(OrderedMap{{u"k" + QString::number(i % 2500), text}});
            expected.append(item);
            // Each item is written with the writer itself and joined with commas, so the document
            // is exactly what the expected list writes to.
            json += (i ? "," : "") + to_json_utf8(item, JsonStyle::Compact);
        }
        json += "]";
        bool ok = false;
        const QVariant parsed = parse_json(json, &ok);
        QVERIFY(ok);
        // Comparing written text covers every value, key and order in one step.
        QCOMPARE(to_json(parsed, JsonStyle::Compact), to_json(QVariant(expected), JsonStyle::Compact));
        // Item 3 is checked directly, since its key k3 is used again by item 2503 with a different
        // value.
        QCOMPARE(parsed.toList().at(3).value<OrderedMap>().value(QStringLiteral("k3")).toString(), QStringLiteral("v3"));
    }

    // Large objects are looked up through an index: it must agree with the member order through
    // every kind of change, on either side of the size where it starts.
    void members_stay_ordered_and_found_data()
    {
        // Sizes below, at and well above 16, the row names' index threshold, so both the in-order
        // search and the index are run.
        QTest::addColumn<int>("count");
        QTest::newRow("small, searched in order") << 5;
        QTest::newRow("at the index threshold") << 16;
        QTest::newRow("large, indexed") << 2000;
    }

    void members_stay_ordered_and_found()
    {
        QFETCH(int, count);
        OrderedMap map;
        // Keys are inserted from k<count-1> down to k0, so insertion order is the reverse of
        // numeric order; for count 5 the order is k4, k3, k2, k1, k0.
        for (int i = count - 1; i >= 0; --i)
            map.insert(u"k" + QString::number(i), i);
        map.insert(QStringLiteral("k0"), QStringLiteral("replaced")); // keeps its place at the end
        // Replacing a key's value does not add a member.
        QCOMPARE(map.size(), count);
        QCOMPARE(map.keys().first(), u"k" + QString::number(count - 1));
        QCOMPARE(map.keys().last(), QStringLiteral("k0"));
        QCOMPARE(map.value(QStringLiteral("k0")).toString(), QStringLiteral("replaced"));

        // remove returns true only when the key was there; here the first member goes, shifting
        // every later one forward.
        QVERIFY(map.remove(u"k" + QString::number(count - 1)));
        QVERIFY(!map.remove(QStringLiteral("absent")));
        QCOMPARE(map.size(), count - 1);
        // After the removal every remaining numbered key is still found with its own value; k0 is
        // skipped since it now holds "replaced", so for count 5 this checks k1, k2 and k3.
        for (int i = 1; i < count - 1; ++i)
            QCOMPARE(map.value(u"k" + QString::number(i)).toInt(), i);
        QVERIFY(!map.contains(u"k" + QString::number(count - 1)));
        // A new key goes to the end, after k0.
        map.insert(QStringLiteral("new"), 7);
        QCOMPARE(map.keys().last(), QStringLiteral("new"));
        QCOMPARE(map.value(QStringLiteral("new")).toInt(), 7);

        // Equal members in equal order are equal maps, however they were built.
        OrderedMap copy;
        // Iteration yields key and value pairs in member order; the copy is built by appending
        // only, while map went through replacement and removal, and the two must still compare
        // equal.
        for (const auto &[key, value] : map)
            copy.insert(key, value);
        QCOMPARE(copy, map);
    }

    // A repeated key in a large object keeps its first position and its last value, as in a small one.
    void parses_large_object_with_repeated_key()
    {
        // Builds one object with "dup" first, then k0 to k999, then "dup" again: 1002 pairs but
        // 1001 distinct keys.
        QByteArray json = "{\"dup\": 1";
        for (int i = 0; i < 1000; ++i)
            json += ", \"k" + QByteArray::number(i) + "\": " + QByteArray::number(i);
        json += ", \"dup\": 2}";
        bool ok = false;
        const OrderedMap map = parse_json(json, &ok).value<OrderedMap>();
        QVERIFY(ok);
        // The second "dup" replaces the first rather than adding a member.
        QCOMPARE(map.size(), 1001);
        QCOMPARE(map.keys().first(), QStringLiteral("dup"));
        QCOMPARE(map.value(QStringLiteral("dup")).toInt(), 2);
        QCOMPARE(map.value(QStringLiteral("k999")).toInt(), 999);
    }

    // Files written by earlier versions (a sermon-like document with escapes, Chinese, numbers of
    // every form, empties and nesting) are written again byte for byte, in every style, from
    // whichever style they were read.
    void rewrites_fixture_documents_byte_for_byte_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("written");
        QTest::addColumn<JsonStyle>("style");
        // The style names match the sample file names, so each name reads a file and also names
        // the style to write.
        const QList<std::pair<QString, JsonStyle>> styles{{QStringLiteral("indented"), JsonStyle::Indented},
                                                          {QStringLiteral("ini"), JsonStyle::Ini},
                                                          {QStringLiteral("compact"), JsonStyle::Compact}};
        // Nested loops give nine rows, every read style with every written style; the read side's
        // style is unused because parsing needs no style.
        for (const auto &[read, unused] : styles) {
            for (const auto &[written, style] : styles)
                QTest::addRow("%s as %s", qPrintable(read), qPrintable(written)) << read << written << style;
        }
    }

    void rewrites_fixture_documents_byte_for_byte()
    {
        QFETCH(QString, read);
        QFETCH(QString, written);
        QFETCH(JsonStyle, style);
        bool ok = false;
        const QVariant tree = parse_json(fixture(read), &ok);
        QVERIFY(ok);
        const QByteArray expected = fixture(written);
        const QByteArray bytes = to_json_utf8(tree, style);
        // On a mismatch, at ends on the first differing byte, or on the shorter length when one
        // output is a prefix of the other, and the message shows up to 80 bytes starting 40 before
        // it, clamped at 0.
        if (bytes != expected) {
            qsizetype at = 0;
            while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at])
                ++at;
            QFAIL(qPrintable(u"first difference at byte " + QString::number(at) + u": "
                             + QString::fromUtf8(bytes.mid(std::max<qsizetype>(0, at - 40), 80))));
        }
        // The QString output must match the decoded file too, so to_json and to_json_utf8 agree.
        QCOMPARE(to_json(tree, style), QString::fromUtf8(expected));
        // The same from text already decoded.
        QCOMPARE(to_json_utf8(parse_json(QString::fromUtf8(fixture(read))), style), expected);
    }

    // Readers that know only QVariantMap (history entries, styles) must still see parsed objects.
    void parsed_objects_convert_to_plain_maps()
    {
        bool ok = false;
        // The nested span object sits inside a list inside an object inside a list, so any
        // conversion has to go all the way down.
        const QVariant value = parse_json(QByteArray(R"([{"book": "诗篇", "spans": [{"c": 23, "s": 1, "e": 6}]}])"), &ok);
        QVERIFY(ok);
        const QVariant first = value.toList().value(0);
        // Parsed objects are OrderedMap values, which is_json_object recognises.
        QVERIFY(is_json_object(first));
        // canConvert and toMap show that an OrderedMap inside a QVariant can be read as a
        // QVariantMap by code that knows nothing of OrderedMap.
        QVERIFY(first.canConvert<QVariantMap>());
        QCOMPARE(first.toMap().value(QStringLiteral("book")).toString(), QStringLiteral("诗篇"));

        // to_plain_variant converts the whole tree, so even the span nested inside a list becomes
        // a real QVariantMap, as the metatype check below shows.
        const QVariantMap plain = to_plain_variant(first).toMap();
        const QVariant span = plain.value(QStringLiteral("spans")).toList().value(0);
        QCOMPARE(span.metaType().id(), int(QMetaType::QVariantMap));
        QCOMPARE(span.toMap().value(QStringLiteral("c")).toInt(), 23);
    }
};

// Builds main() with a QCoreApplication and no GUI; the moc include follows because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestOrderedJson)
#include "tst_ordered_json.moc"
