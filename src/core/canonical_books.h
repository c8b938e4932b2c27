// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The 66 books of the Protestant canon in order: the fixed abbreviation table that lookups,
// labels and the database builder share.

#include <QString>
#include <array>

namespace veridane {

// One row of the table: the short form and the full name as UTF-16 literals. This keeps the whole
// table constexpr, and a QString is built only when a helper below reads an entry.
struct CanonicalBook
{
    const char16_t *abbreviation;
    const char16_t *name;
};

// Entries 0 to 38 are the Old Testament and 39 to 65 the New, so index 39 (马太福音) is the first New
// Testament book.
inline constexpr int OLD_TESTAMENT_BOOK_COUNT = 39;

// A book's position in this array is its canonical index (0 for 创世记, 65 for 启示录). Numbered books
// are separate rows, so 撒母耳记上 and 撒母耳记下 are 8 and 9.
inline constexpr std::array<CanonicalBook, 66> CANONICAL_BOOKS{{
    {u"创", u"创世记"},     {u"出", u"出埃及记"},   {u"利", u"利未记"},     {u"民", u"民数记"},
    {u"申", u"申命记"},     {u"书", u"约书亚记"},   {u"士", u"士师记"},     {u"得", u"路得记"},
    {u"撒上", u"撒母耳记上"}, {u"撒下", u"撒母耳记下"}, {u"王上", u"列王纪上"}, {u"王下", u"列王纪下"},
    {u"代上", u"历代志上"}, {u"代下", u"历代志下"}, {u"拉", u"以斯拉记"},   {u"尼", u"尼希米记"},
    {u"斯", u"以斯帖记"},   {u"伯", u"约伯记"},     {u"诗", u"诗篇"},       {u"箴", u"箴言"},
    {u"传", u"传道书"},     {u"歌", u"雅歌"},       {u"赛", u"以赛亚书"},   {u"耶", u"耶利米书"},
    {u"哀", u"耶利米哀歌"}, {u"结", u"以西结书"},   {u"但", u"但以理书"},   {u"何", u"何西阿书"},
    {u"珥", u"约珥书"},     {u"摩", u"阿摩司书"},   {u"俄", u"俄巴底亚书"}, {u"拿", u"约拿书"},
    {u"弥", u"弥迦书"},     {u"鸿", u"那鸿书"},     {u"哈", u"哈巴谷书"},   {u"番", u"西番雅书"},
    {u"该", u"哈该书"},     {u"亚", u"撒迦利亚书"}, {u"玛", u"玛拉基书"},   {u"太", u"马太福音"},
    {u"可", u"马可福音"},   {u"路", u"路加福音"},   {u"约", u"约翰福音"},   {u"徒", u"使徒行传"},
    {u"罗", u"罗马书"},     {u"林前", u"哥林多前书"}, {u"林后", u"哥林多后书"}, {u"加", u"加拉太书"},
    {u"弗", u"以弗所书"},   {u"腓", u"腓立比书"},   {u"西", u"歌罗西书"},   {u"帖前", u"帖撒罗尼迦前书"},
    {u"帖后", u"帖撒罗尼迦后书"}, {u"提前", u"提摩太前书"}, {u"提后", u"提摩太后书"}, {u"多", u"提多书"},
    {u"门", u"腓利门书"},   {u"来", u"希伯来书"},   {u"雅", u"雅各书"},     {u"彼前", u"彼得前书"},
    {u"彼后", u"彼得后书"}, {u"约一", u"约翰一书"}, {u"约二", u"约翰二书"}, {u"约三", u"约翰三书"},
    {u"犹", u"犹大书"},     {u"启", u"启示录"},
}};

// Neither helper checks its index, and std::array's operator[] does no bounds check, so the caller
// must keep the index in 0 to 65.
inline QString canonical_name(int index) { return QString::fromUtf16(CANONICAL_BOOKS[index].name); }
inline QString canonical_abbreviation(int index) { return QString::fromUtf16(CANONICAL_BOOKS[index].abbreviation); }

} // namespace veridane
