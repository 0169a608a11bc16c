/*
 * Collects a template's tokens in the order they are added, each as its own copy of the text with
 * its TTokenInfo, and lays them out as rows of text for display.
 */
#include "language/TTokenList.h"

namespace language {

const char *tokenTypeName(TTokenType type)
{
    switch (type) {
    case TTokenType::String:
        return "String";
    case TTokenType::Number:
        return "Number";
    case TTokenType::Ident:
        return "Ident";
    case TTokenType::Operator:
        return "Operator";
    case TTokenType::Unknown:
        break;
    }
    return "Unknown";
}

void TTokenList::AddToken(std::string_view text, const TTokenInfo &info)
{
    m_entries.push_back({std::string(text), info});
}

std::vector<TTokenList::GridRow> TTokenList::ShowInGrid() const
{
    std::vector<GridRow> rows;
    // One row more than there are tokens, for the header, which an empty list gets too.
    rows.reserve(m_entries.size() + 1);
    rows.push_back({"Token Type", "Token Ref.", "Token Value"});
    for (const Entry &entry : m_entries)
        rows.push_back({tokenTypeName(entry.info.TokenType), std::to_string(entry.info.Ref), entry.text});
    return rows;
}

} // namespace language
