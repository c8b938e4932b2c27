// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The XML of Office Open XML parts, parsed with libxml2 the safe way (no network, no DTD, no entity
// substitution, libxml2's size limits on), and small namespaced lookups over the tree. Namespaces
// are matched by URI, so any prefix a producer chose works, and the Strict variants of the
// DrawingML, PresentationML and relationship namespaces are accepted beside the Transitional ones.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct _xmlDoc;
struct _xmlNode;

namespace veridane::pptx {

using XmlNode = _xmlNode;

enum class Ns {
    None,         // attributes without a namespace
    A,            // DrawingML main
    P,            // PresentationML main
    R,            // officeDocument relationships (r:id, r:embed)
    Rels,         // package relationships (.rels parts)
    ContentTypes, // [Content_Types].xml
    Mc,           // markup compatibility
    Dc,           // Dublin Core elements (core properties title)
    Any,          // any namespace, matched by local name only
};

// A parsed part. Owns the libxml2 tree; nodes handed out live as long as the document.
class XmlDocument
{
public:
    // Parses one part. Throws PptxError on malformed XML and on any document that declares a DTD
    // (Open Packaging forbids them, and refusing them keeps entity expansion out entirely).
    static std::unique_ptr<XmlDocument> parse(const QByteArray &bytes, const QString &part_name);
    ~XmlDocument();
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    XmlNode *root() const;

private:
    explicit XmlDocument(_xmlDoc *doc) : m_doc(doc) {}
    _xmlDoc *m_doc;
};

namespace xml {

bool is(const XmlNode *node, Ns ns, const char *local_name);
QString local_name(const XmlNode *node);

// Element children only, in document order.
XmlNode *first_child(const XmlNode *node);
XmlNode *next_sibling(const XmlNode *node);
// The parent element; null at the root.
XmlNode *parent(const XmlNode *node);
XmlNode *child(const XmlNode *node, Ns ns, const char *local_name);
QList<XmlNode *> children(const XmlNode *node, Ns ns, const char *local_name);
QList<XmlNode *> element_children(const XmlNode *node);

// Pre-order search below the node (the node itself excluded), without recursion.
XmlNode *descendant(const XmlNode *node, Ns ns, const char *local_name);
QList<XmlNode *> descendants(const XmlNode *node, Ns ns, const char *local_name);
// The first element on the path of children, e.g. path(sp, {{P, "spPr"}, {A, "xfrm"}}).
XmlNode *path(const XmlNode *node, std::initializer_list<std::pair<Ns, const char *>> steps);

// Attribute value; a null QString when absent.
QString attr(const XmlNode *node, const char *name, Ns ns = Ns::None);
std::optional<qint64> attr_int(const XmlNode *node, const char *name, Ns ns = Ns::None);
// "1"/"true" and "0"/"false", as xsd:boolean; absent or anything else gives nothing.
std::optional<bool> attr_bool(const XmlNode *node, const char *name, Ns ns = Ns::None);

// A share written as thousandths of a percent ("62500" is 0.625) or, in the Strict form, as a
// percentage ("62.5%"); nothing when absent or unreadable.
std::optional<double> attr_share(const XmlNode *node, const char *name, Ns ns = Ns::None);

// The concatenated text nodes below the element.
QString text(const XmlNode *node);

} // namespace xml

} // namespace veridane::pptx
