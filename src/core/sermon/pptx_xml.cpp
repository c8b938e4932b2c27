// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/sermon/pptx_xml.h"

#include "core/sermon/pptx_error.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace veridane::pptx {

namespace {

// Transitional first, then Strict (ISO 29500 Strict documents use the purl.oclc.org names).
bool ns_matches(const xmlNs *node_ns, Ns ns)
{
    // Any accepts even a node without a namespace; None accepts only such nodes.
    if (ns == Ns::Any)
        return true;
    if (ns == Ns::None)
        return node_ns == nullptr;
    // A namespace without a URI matches nothing but Any.
    if (!node_ns || !node_ns->href)
        return false;
    const char *href = reinterpret_cast<const char *>(node_ns->href);
    auto equals = [href](const char *uri) { return std::strcmp(href, uri) == 0; };
    switch (ns) {
    case Ns::A:
        return equals("http://schemas.openxmlformats.org/drawingml/2006/main")
               || equals("http://purl.oclc.org/ooxml/drawingml/main");
    case Ns::P:
        return equals("http://schemas.openxmlformats.org/presentationml/2006/main")
               || equals("http://purl.oclc.org/ooxml/presentationml/main");
    case Ns::R:
        return equals("http://schemas.openxmlformats.org/officeDocument/2006/relationships")
               || equals("http://purl.oclc.org/ooxml/officeDocument/relationships");
    // The package, content-type, markup-compatibility and Dublin Core namespaces have one
    // Transitional URI each.
    case Ns::Rels:
        return equals("http://schemas.openxmlformats.org/package/2006/relationships");
    case Ns::ContentTypes:
        return equals("http://schemas.openxmlformats.org/package/2006/content-types");
    case Ns::Mc:
        return equals("http://schemas.openxmlformats.org/markup-compatibility/2006");
    case Ns::Dc:
        return equals("http://purl.org/dc/elements/1.1/");
    case Ns::None:
    case Ns::Any:
        break;
    }
    return false;
}

// Null-safe, so a failed lookup can be passed straight in.
bool is_element(const xmlNode *node)
{
    return node && node->type == XML_ELEMENT_NODE;
}

// A document type declaration stops the parser before any entity in it is declared or used.
void refuse_internal_subset(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    // The non-null marker in the context's user slot lets parse tell a refused declaration from
    // plain malformed XML afterwards; xmlStopParser ends the parse at once.
    ctxt->_private = reinterpret_cast<void *>(1);
    xmlStopParser(ctxt);
}

// The same refusal, adapted to the entity-declaration callback's signature.
void refuse_entity_decl(void *ctx, const xmlChar *, int, const xmlChar *, const xmlChar *, xmlChar *)
{
    refuse_internal_subset(ctx, nullptr, nullptr, nullptr);
}

} // namespace

std::unique_ptr<XmlDocument> XmlDocument::parse(const QByteArray &bytes, const QString &part_name)
{
    // A function-local static runs xmlInitParser once; C++ makes that first initialisation
    // thread-safe.
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    Q_UNUSED(initialised);

    const QString unreadable = QStringLiteral("PPTX 文件中的 XML 无法读取：%1").arg(part_name);
    // xmlCreateMemoryParserCtxt takes an int length, so larger buffers are refused rather than
    // truncated.
    if (bytes.size() > std::numeric_limits<int>::max())
        throw PptxError(unreadable);
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size()));
    if (!ctxt)
        throw PptxError(unreadable);
    // The refusing handlers go into the context's SAX table before parsing, for both subsets and
    // for entity declarations.
    ctxt->sax->internalSubset = refuse_internal_subset;
    ctxt->sax->externalSubset = refuse_internal_subset;
    ctxt->sax->entityDecl = refuse_entity_decl;
    // No XML_PARSE_NOENT (entities stay references), no DTDLOAD/DTDATTR, no HUGE: libxml2's own
    // limits on depth, name and text sizes stay in force.
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA);
    // Errors are not thrown from here; the well-formed flag and the refusal marker are checked
    // after the parse returns.
    xmlParseDocument(ctxt);
    xmlDocPtr doc = ctxt->myDoc;
    const bool refused = ctxt->_private != nullptr;
    // Success needs a well-formed parse, no refusal, a tree and a root element; a stopped or
    // failed parse may still leave a partial tree, freed below.
    const bool ok = ctxt->wellFormed && !refused && doc && xmlDocGetRootElement(doc);
    // Detaching the tree before the context is freed leaves its fate to this function alone: freed
    // on failure, handed to XmlDocument on success.
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
    if (!ok) {
        if (doc)
            xmlFreeDoc(doc);
        // A refusal gets its own message naming the part and takes precedence over the general
        // unreadable message.
        throw PptxError(refused ? QStringLiteral("PPTX 文件中的 XML 含有不允许的文档类型声明：%1").arg(part_name)
                                : unreadable);
    }
    return std::unique_ptr<XmlDocument>(new XmlDocument(doc));
}

XmlDocument::~XmlDocument()
{
    // Every XmlNode handed out from this document dangles after this.
    xmlFreeDoc(m_doc);
}

XmlNode *XmlDocument::root() const
{
    return xmlDocGetRootElement(m_doc);
}

namespace xml {

bool is(const XmlNode *node, Ns ns, const char *name)
{
    // The local name is compared first, then the namespace by URI through ns_matches.
    return is_element(node) && std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0
           && ns_matches(node->ns, ns);
}

QString local_name(const XmlNode *node)
{
    // A null node or name gives a null QString.
    return node && node->name ? QString::fromUtf8(reinterpret_cast<const char *>(node->name)) : QString();
}

XmlNode *first_child(const XmlNode *node)
{
    if (!node)
        return nullptr;
    // Text, comment and processing-instruction nodes are skipped.
    for (xmlNode *c = node->children; c; c = c->next) {
        if (is_element(c))
            return c;
    }
    return nullptr;
}

XmlNode *next_sibling(const XmlNode *node)
{
    if (!node)
        return nullptr;
    for (xmlNode *c = node->next; c; c = c->next) {
        if (is_element(c))
            return c;
    }
    return nullptr;
}

XmlNode *parent(const XmlNode *node)
{
    xmlNode *p = node ? node->parent : nullptr;
    // The root's parent is the document node, not an element, so the root gets null.
    return is_element(p) ? p : nullptr;
}

XmlNode *child(const XmlNode *node, Ns ns, const char *name)
{
    // Returns the first match only; children collects all of them.
    for (XmlNode *c = first_child(node); c; c = next_sibling(c)) {
        if (is(c, ns, name))
            return c;
    }
    return nullptr;
}

QList<XmlNode *> children(const XmlNode *node, Ns ns, const char *name)
{
    QList<XmlNode *> result;
    for (XmlNode *c = first_child(node); c; c = next_sibling(c)) {
        if (is(c, ns, name))
            result.append(c);
    }
    return result;
}

QList<XmlNode *> element_children(const XmlNode *node)
{
    QList<XmlNode *> result;
    for (XmlNode *c = first_child(node); c; c = next_sibling(c))
        result.append(c);
    return result;
}

namespace {

// Next element after `node` in pre-order, staying below `top`.
xmlNode *next_in_preorder(xmlNode *node, const xmlNode *top)
{
    // Descends first; otherwise climbs until a node below top has a following sibling. For top T
    // with children A (holding B) and C, the order is A, B, C, and after C the climb reaches T and
    // ends.
    if (xmlNode *c = first_child(node))
        return c;
    while (node && node != top) {
        if (xmlNode *s = next_sibling(node))
            return s;
        node = node->parent;
    }
    return nullptr;
}

template<typename Visit>
void walk_below(const XmlNode *top, Visit visit)
{
    if (!top)
        return;
    // The visitor returns false to stop early; top itself is never visited.
    for (xmlNode *n = first_child(top); n; n = next_in_preorder(n, top)) {
        if (!visit(n))
            return;
    }
}

} // namespace

XmlNode *descendant(const XmlNode *node, Ns ns, const char *name)
{
    XmlNode *found = nullptr;
    walk_below(node, [&](xmlNode *n) {
        if (is(n, ns, name)) {
            found = n;
            // Stops at the first match in document order.
            return false;
        }
        return true;
    });
    return found;
}

QList<XmlNode *> descendants(const XmlNode *node, Ns ns, const char *name)
{
    QList<XmlNode *> result;
    walk_below(node, [&](xmlNode *n) {
        if (is(n, ns, name))
            result.append(n);
        return true;
    });
    return result;
}

XmlNode *path(const XmlNode *node, std::initializer_list<std::pair<Ns, const char *>> steps)
{
    // With no steps the starting node itself comes back; any missing step gives null.
    const XmlNode *current = node;
    for (const auto &[ns, name] : steps) {
        current = child(current, ns, name);
        if (!current)
            return nullptr;
    }
    // The const_cast only restores the mutable pointer type the other lookups return.
    return const_cast<XmlNode *>(current);
}

QString attr(const XmlNode *node, const char *name, Ns ns)
{
    if (!is_element(node))
        return {};
    // Both the local name and the namespace must match: with the default Ns::None a prefixed
    // attribute such as r:id is not found and needs Ns::R.
    for (xmlAttr *a = node->properties; a; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char *>(a->name), name) != 0 || !ns_matches(a->ns, ns))
            continue;
        QString value;
        // The value is gathered from the attribute's child text nodes.
        for (xmlNode *t = a->children; t; t = t->next) {
            if (t->content)
                value += QString::fromUtf8(reinterpret_cast<const char *>(t->content));
        }
        // A present but empty attribute comes back as an empty, non-null string, so callers can
        // tell it from an absent one.
        return value.isNull() ? QStringLiteral("") : value;
    }
    return {};
}

std::optional<qint64> attr_int(const XmlNode *node, const char *name, Ns ns)
{
    const QString value = attr(node, name, ns);
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    // Surrounding whitespace is trimmed, so " 914400 " gives 914400; empty, non-numeric or
    // out-of-range text fails toLongLong and gives nothing.
    const qint64 number = value.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<bool> attr_bool(const XmlNode *node, const char *name, Ns ns)
{
    // An absent attribute trims to an empty string, which matches neither branch and gives
    // nothing.
    const QString value = attr(node, name, ns).trimmed();
    if (value == u"1" || value == u"true")
        return true;
    if (value == u"0" || value == u"false")
        return false;
    return std::nullopt;
}

std::optional<double> attr_share(const XmlNode *node, const char *name, Ns ns)
{
    QString value = attr(node, name, ns).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    bool ok = false;
    double share = 0;
    // "62.5%" gives 62.5 / 100 = 0.625; without the percent sign "62500" / 100000 gives the same
    // 0.625.
    if (value.endsWith(u'%')) {
        value.chop(1);
        share = value.toDouble(&ok) / 100.0;
    } else {
        share = value.toDouble(&ok) / 100000.0;
    }
    // Non-finite results such as infinity are refused along with unparsable text.
    return ok && std::isfinite(share) ? std::optional<double>(share) : std::nullopt;
}

QString text(const XmlNode *node)
{
    if (!node)
        return {};
    QString result;
    // Text and CDATA nodes only; entity references (none survive the DTD refusal) are not expanded.
    for (const xmlNode *n = node->children; n;) {
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content)
            result += QString::fromUtf8(reinterpret_cast<const char *>(n->content));
        // Descends into element children first; a node without a next sibling climbs until a level
        // that has one, stopping at the element's direct children. Text is thus gathered in
        // document order: runs <a:r><a:t>Hi</a:t></a:r><a:r><a:t>!</a:t></a:r> below a:p give
        // "Hi!".
        if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        while (n && !n->next && n->parent != node)
            n = n->parent;
        n = n ? n->next : nullptr;
    }
    return result;
}

} // namespace xml

} // namespace veridane::pptx
