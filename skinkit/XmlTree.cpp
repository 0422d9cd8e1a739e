/*
 * Reads XML text into a tree of nodes with Expat, and looks up children and attributes in it.
 * parse feeds the whole text to Expat, whose callbacks reach a Builder through the user data
 * pointer and hang each new element under the innermost open one. The tree moves to `root` only
 * after a parse without errors. Built without Expat, parse always fails, while the lookups still
 * compile.
 */
#include "XmlTree.h"

#ifdef NALVU_HAVE_EXPAT
#include <expat.h>
#endif

#include <climits>
#include <cstring>

#ifdef NALVU_HAVE_EXPAT

namespace {

// "a:b" becomes "b", so names that differ only in their prefix become equal, and attribute() then
// returns the first of them.
std::string withoutPrefix(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

struct Builder {
    XML_Parser parser = nullptr;
    std::unique_ptr<XmlTree::Node> root;
    // The path from the root to the innermost open element. These pointers own nothing; they stay
    // valid as child lists grow, because the nodes themselves do not move.
    std::vector<XmlTree::Node*> open;
    bool tooDeep = false;

    static void start(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        Builder& b = *static_cast<Builder*>(data);
        // Elements may nest exactly MAX_DEPTH deep; one more stops the parser for good, and
        // XML_Parse then reports an error.
        if (static_cast<int>(b.open.size()) >= XmlTree::MAX_DEPTH) {
            b.tooDeep = true;
            XML_StopParser(b.parser, XML_FALSE);
            return;
        }
        auto node = std::make_unique<XmlTree::Node>();
        node->name = withoutPrefix(name);
        for (const XML_Char** a = attributes; a[0] && a[1]; a += 2) {
            node->attributes.emplace_back(withoutPrefix(a[0]), a[1]);
        }
        XmlTree::Node* raw = node.get();
        if (b.open.empty()) {
            b.root = std::move(node);
        } else {
            b.open.back()->children.push_back(std::move(node));
        }
        b.open.push_back(raw);
    }

    static void end(void* data, const XML_Char*) { static_cast<Builder*>(data)->open.pop_back(); }

    // Expat may deliver one stretch of text in several calls, so it is appended. Text around child
    // elements is joined: "<a>x<b/>y</a>" gives "xy".
    static void text(void* data, const XML_Char* chars, int length)
    {
        Builder& b = *static_cast<Builder*>(data);
        if (!b.open.empty()) {
            b.open.back()->text.append(chars, static_cast<size_t>(length));
        }
    }
};

} // namespace

#endif

const XmlTree::Node* XmlTree::Node::child(const char* childName) const
{
    for (const auto& c : children) {
        if (c->name == childName) {
            return c.get();
        }
    }
    return nullptr;
}

std::vector<const XmlTree::Node*> XmlTree::Node::all(const char* childName) const
{
    std::vector<const Node*> found;
    for (const auto& c : children) {
        if (c->name == childName) {
            found.push_back(c.get());
        }
    }
    return found;
}

// The pointer leads into the node and lasts no longer than the tree. Null means absent, unlike an
// empty value.
const std::string* XmlTree::Node::attribute(const char* attributeName) const
{
    for (const auto& a : attributes) {
        if (a.first == attributeName) {
            return &a.second;
        }
    }
    return nullptr;
}

#ifdef NALVU_HAVE_EXPAT

bool XmlTree::available()
{
    return true;
}

bool XmlTree::parse(const std::string& text)
{
    // Nodes from an earlier parse are gone from here on, even if this one fails.
    root.reset();
    // XML_Parse takes the length as an int.
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        problem = "too large";
        return false;
    }
    Builder builder;
    builder.parser = XML_ParserCreate(nullptr);
    if (!builder.parser) {
        problem = "the XML reader cannot start";
        return false;
    }
    XML_SetUserData(builder.parser, &builder);
    XML_SetElementHandler(builder.parser, Builder::start, Builder::end);
    XML_SetCharacterDataHandler(builder.parser, Builder::text);
    // XML_TRUE marks the text as complete, so an element left open is an error.
    const XML_Status status = XML_Parse(builder.parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
    line = XML_GetCurrentLineNumber(builder.parser);
    // Tested first, since Expat itself would only report that parsing was aborted. Line and error
    // code must be read before the parser is freed.
    if (builder.tooDeep) {
        problem = "elements nested more than " + std::to_string(MAX_DEPTH) + " deep";
    } else if (status != XML_STATUS_OK) {
        problem = XML_ErrorString(XML_GetErrorCode(builder.parser));
    }
    XML_ParserFree(builder.parser);
    if (builder.tooDeep || status != XML_STATUS_OK || !builder.root) {
        if (problem.empty()) {
            problem = "no element";
        }
        return false;
    }
    root = std::move(builder.root);
    return true;
}

#else

bool XmlTree::available()
{
    return false;
}

bool XmlTree::parse(const std::string&)
{
    root.reset();
    problem = "this nalvu-skin was built without an XML reader";
    return false;
}

#endif
