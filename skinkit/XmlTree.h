#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// An XML document as a small tree, read with expat: elements by their name
// without a namespace prefix, their attributes, and their text (CDATA
// included, entities resolved). Comments and processing instructions are
// dropped.
class XmlTree {
public:
    // Deeper nesting is no pet file; the limit keeps the tree's own
    // recursion small.
    static constexpr int MAX_DEPTH = 64;

    struct Node {
        std::string name;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string text; // all text directly inside it
        std::vector<std::unique_ptr<Node>> children;

        // The first child element of that name, or null.
        const Node* child(const char* childName) const;
        std::vector<const Node*> all(const char* childName) const;
        // Null when it has no such attribute.
        const std::string* attribute(const char* attributeName) const;
    };

    // False where the kit was built without expat.
    static bool available();

    // False, with `problem` and `line` set, when the text is no
    // well-formed XML.
    bool parse(const std::string& text);

    std::unique_ptr<Node> root;
    std::string problem;
    unsigned long line = 0;
};
