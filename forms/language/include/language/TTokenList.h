// The tokens of a field template: each token's text with its record, in template order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace language {

enum class TTokenType : std::uint8_t {
    String = 0,
    Number = 1,
    Ident = 2,
    Operator = 3,
    // The lexer's pending type before its first token; never in a list.
    Unknown = 4,
};

// "String", "Number", "Ident", "Operator", "Unknown".
const char *tokenTypeName(TTokenType type);

struct TTokenInfo
{
    TTokenType TokenType = TTokenType::Unknown;
    // Room for a reference the lexer never fills: always 0.
    std::int32_t Ref = 0;

    friend bool operator==(const TTokenInfo &, const TTokenInfo &) = default;
};

class TTokenList
{
public:
    // The header row and one row per token: type name, Ref, text.
    using GridRow = std::array<std::string, 3>;

    void AddToken(std::string_view text, const TTokenInfo &info);
    void Clear() { m_entries.clear(); }

    std::size_t count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.empty(); }
    // REQUIRES: index < count().
    const std::string &text(std::size_t index) const { return m_entries[index].text; }
    const TTokenInfo &info(std::size_t index) const { return m_entries[index].info; }
    TTokenType type(std::size_t index) const { return m_entries[index].info.TokenType; }

    // A diagnostic dump: header "Token Type", "Token Ref.", "Token Value", then the tokens; count() + 1 rows.
    std::vector<GridRow> ShowInGrid() const;

private:
    struct Entry
    {
        std::string text;
        TTokenInfo info;
    };
    std::vector<Entry> m_entries;
};

} // namespace language
