/*
 * Turns a filter text into a tree of comparisons joined by "and", "or" and "not", then tests
 * records against that tree. The parser goes through the text once by recursive descent, each
 * level calling the one that binds tighter, and all levels share one cursor. Field names become
 * indexes and both sides of a comparison are checked for the same kind while parsing, so testing a
 * record needs no name lookup and relies on that check. Testing walks the tree, reduces each
 * operand to a simple value and compares the two. The same tree also tells, without any record,
 * which whole number a field must hold.
 */
#include "Filter.h"

#include "Values.h"
#include "text/Errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <variant>

namespace db {

namespace {

enum class Comparison {
    Equal,
    NotEqual,
    Less,
    Greater,
    LessOrEqual,
    GreaterOrEqual,
};

// What a value compares as; a comparison needs the same kind on both sides.
enum class Kind {
    // Integer, float and date fields all count as numbers, a date by its days, so a date field
    // compares with another date or a plain number but not with a quoted text.
    Number,
    Text,
    Boolean,
};

struct Operand
{
    std::optional<std::size_t> field; // else the literal
    paradox::Value literal;
    // Tells scalarOf whether a number is really a date, and pinnedBy whether the field is an
    // integer.
    paradox::FieldType fieldType = paradox::FieldType::Alpha;
    Kind kind = Kind::Number;
};

// A literal or a field value reduced to what the comparison needs.
using Scalar = std::variant<std::monostate, double, std::string, bool>;

} // namespace

// Compare uses comparison, left and right; And and Or use first and second; Not uses first alone.
// It stands outside the unnamed namespace because the header declares db::FilterNode, and a type
// in there would be a different one.
struct FilterNode
{
    enum class Type {
        Compare,
        And,
        Or,
        Not,
    };
    Type type = Type::Compare;
    Comparison comparison = Comparison::Equal;
    Operand left;
    Operand right;
    std::unique_ptr<FilterNode> first;
    std::unique_ptr<FilterNode> second;
};

namespace {

bool isNameCharacter(char ch)
{
    // Where char is signed, a byte from 0x80 up would be negative and fail the last test. Those
    // bytes count as name characters so that an accented letter does not end a word.
    const auto byte = static_cast<unsigned char>(ch);
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
        || byte == '_' || byte >= 0x80;
}

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

class Parser
{
public:
    // Keeps references to the fields and the table name, so both must outlive the parser. Names of
    // equal length stay in table order, which decides between two that match alike.
    Parser(std::string_view text, const std::vector<paradox::Field> &fields, const std::string &tableName)
        : m_text(text), m_fields(fields), m_tableName(tableName)
    {
        for (std::size_t i = 0; i < fields.size(); ++i)
            m_namesLongestFirst.push_back(i);
        // Longest first, so that "MT Bool" wins over a field called "MT".
        std::stable_sort(m_namesLongestFirst.begin(), m_namesLongestFirst.end(),
                         [&](std::size_t a, std::size_t b) { return fields[a].name.size() > fields[b].name.size(); });
    }

    // The whole text must be one expression: "a = 1 b = 2" parses "a = 1" and then fails on the
    // rest. A blank text fails too, in parseOperand, for want of a value.
    std::unique_ptr<FilterNode> parseWhole()
    {
        auto root = parseOr();
        skipBlanks();
        if (m_at < m_text.size())
            fail("unexpected text at \"" + std::string(m_text.substr(m_at)) + "\"");
        return root;
    }

private:
    // The loosest level: "a = 1 or b = 2 and c = 3" groups as "a = 1 or (b = 2 and c = 3)",
    // because parseAnd takes the whole right part before this loop goes on.
    std::unique_ptr<FilterNode> parseOr()
    {
        auto left = parseAnd();
        while (takeKeyword("or"))
            left = joined(FilterNode::Type::Or, std::move(left), parseAnd());
        return left;
    }

    // Takes its terms from parseNot, so "not a = 1 and b = 2" negates only "a = 1".
    std::unique_ptr<FilterNode> parseAnd()
    {
        auto left = parseNot();
        while (takeKeyword("and"))
            left = joined(FilterNode::Type::And, std::move(left), parseNot());
        return left;
    }

    std::unique_ptr<FilterNode> parseNot()
    {
        skipBlanks();
        // The field test comes first so that a field called "Not Paid" is read as a field and not
        // as "not" before "Paid". It looks exactly at the cursor, which is why blanks are skipped
        // before it.
        if (!startsWithField() && takeKeyword("not")) {
            auto node = std::make_unique<FilterNode>();
            node->type = FilterNode::Type::Not;
            node->first = parseNot();
            return node;
        }
        return parsePrimary();
    }

    std::unique_ptr<FilterNode> parsePrimary()
    {
        skipBlanks();
        // Parentheses enclose a condition, not a single value: "(a) = 1" fails at the ")" because
        // parseOr wants a whole comparison inside.
        if (take('(')) {
            auto inner = parseOr();
            skipBlanks();
            if (!take(')'))
                fail("\")\" expected" + where());
            return inner;
        }
        auto node = std::make_unique<FilterNode>();
        node->left = parseOperand();
        node->comparison = parseComparison();
        node->right = parseOperand();
        checkComparable(node->left, node->right);
        return node;
    }

    Comparison parseComparison()
    {
        skipBlanks();
        // The two-character symbols come first. With "<" ahead of "<=", the text "a <= 5" would
        // match "<" and leave "= 5" as the right operand.
        static constexpr std::pair<std::string_view, Comparison> operators[] = {
            {"<>", Comparison::NotEqual}, {"<=", Comparison::LessOrEqual}, {">=", Comparison::GreaterOrEqual},
            {"=", Comparison::Equal},     {"<", Comparison::Less},         {">", Comparison::Greater},
        };
        for (const auto &[symbol, comparison] : operators) {
            if (m_text.substr(m_at, symbol.size()) == symbol) {
                m_at += symbol.size();
                return comparison;
            }
        }
        fail("comparison operator expected" + where());
    }

    // Fields are tried before the words true and false, so a field with such a name wins over the
    // literal.
    Operand parseOperand()
    {
        skipBlanks();
        if (m_at >= m_text.size())
            fail("value expected at the end");
        const char ch = m_text[m_at];
        if (ch == '\'' || ch == '"')
            return textLiteral(ch);
        // A sign or a point starts a number only when a digit or a point follows. Something like
        // "-." gets through here and is refused in numberLiteral.
        if (isDigit(ch) || ((ch == '-' || ch == '+' || ch == '.') && m_at + 1 < m_text.size()
                            && (isDigit(m_text[m_at + 1]) || m_text[m_at + 1] == '.')))
            return numberLiteral();
        if (const auto field = takeField())
            return fieldOperand(*field);
        if (takeKeyword("true"))
            return Operand{std::nullopt, paradox::Value(true), paradox::FieldType::Logical, Kind::Boolean};
        if (takeKeyword("false"))
            return Operand{std::nullopt, paradox::Value(false), paradox::FieldType::Logical, Kind::Boolean};
        fail("field '" + unknownName() + "' not found");
    }

    // Within the text a doubled quote stands for one quote, and the other kind of quote is an
    // ordinary character: 'it''s' and "it's" both give it's.
    Operand textLiteral(char quote)
    {
        ++m_at;
        std::string value;
        while (true) {
            if (m_at >= m_text.size())
                fail("unterminated text");
            const char ch = m_text[m_at++];
            if (ch == quote) {
                if (m_at < m_text.size() && m_text[m_at] == quote) {
                    value += quote;
                    ++m_at;
                    continue;
                }
                break;
            }
            value += ch;
        }
        return Operand{std::nullopt, paradox::Value(std::move(value)), paradox::FieldType::Alpha, Kind::Text};
    }

    // The scan is loose and from_chars is the judge: it must use up every scanned character.
    // "1.2.3" is scanned whole, but conversion stops after "1.2", so it is refused; "1e" fails the
    // same way, and 1e400 as out of range.
    Operand numberLiteral()
    {
        const std::size_t start = m_at;
        if (m_text[m_at] == '-' || m_text[m_at] == '+')
            ++m_at;
        while (m_at < m_text.size() && (isDigit(m_text[m_at]) || m_text[m_at] == '.'))
            ++m_at;
        if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_text.size() && (m_text[m_at] == '-' || m_text[m_at] == '+'))
                ++m_at;
            while (m_at < m_text.size() && isDigit(m_text[m_at]))
                ++m_at;
        }
        // Without this, "12abc" would be read as 12 and the complaint would come later, about the
        // leftover text.
        if (m_at < m_text.size() && isNameCharacter(m_text[m_at]))
            fail("bad number" + where(start));
        std::string number(m_text.substr(start, m_at - start));
        // from_chars accepts a leading minus but no plus.
        if (number.front() == '+')
            number.erase(0, 1);
        double value = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (error != std::errc() || end != number.data() + number.size())
            fail("bad number" + where(start));
        return Operand{std::nullopt, paradox::Value(value), paradox::FieldType::Number, Kind::Number};
    }

    // Settles the kind from the field's type once, for all records. A type that is neither alpha,
    // logical, integer, float nor date is refused here, before any record is read.
    Operand fieldOperand(std::size_t index)
    {
        const paradox::Field &field = m_fields[index];
        Operand operand{index, {}, field.type, Kind::Number};
        if (field.type == paradox::FieldType::Alpha)
            operand.kind = Kind::Text;
        else if (field.type == paradox::FieldType::Logical)
            operand.kind = Kind::Boolean;
        else if (!isIntegerType(field.type) && !isFloatType(field.type) && !isDateType(field.type))
            fail("field '" + field.name + "' cannot be compared");
        return operand;
    }

    // compare reads the right side as the type it found on the left; this check is what makes that
    // possible.
    void checkComparable(const Operand &left, const Operand &right)
    {
        if (left.kind != right.kind)
            fail("type mismatch in comparison" + where());
    }

    bool startsWithField() const
    {
        for (const std::size_t index : m_namesLongestFirst) {
            if (fieldNameAt(m_fields[index].name))
                return true;
        }
        return false;
    }

    std::optional<std::size_t> takeField()
    {
        for (const std::size_t index : m_namesLongestFirst) {
            if (fieldNameAt(m_fields[index].name)) {
                m_at += m_fields[index].name.size();
                return index;
            }
        }
        return std::nullopt;
    }

    // Case is ignored, and the name must end where the word ends: a field "No" is not found in
    // "Notes = 1". A name whose own last character is no name character, such as "Cost%", may be
    // followed by anything. The empty name is turned down first because back() needs a character.
    bool fieldNameAt(std::string_view name) const
    {
        if (name.empty() || !equalsIgnoringCase(m_text.substr(m_at, name.size()), name))
            return false;
        const std::size_t after = m_at + name.size();
        return after >= m_text.size() || !isNameCharacter(m_text[after]) || !isNameCharacter(name.back());
    }

    // Takes whole words only, so "or" is not taken from "order", while "or(" is fine. On failure
    // the cursor has moved past blanks and nothing else.
    bool takeKeyword(std::string_view keyword)
    {
        skipBlanks();
        if (!equalsIgnoringCase(m_text.substr(m_at, keyword.size()), keyword))
            return false;
        const std::size_t after = m_at + keyword.size();
        if (after < m_text.size() && isNameCharacter(m_text[after]))
            return false;
        m_at = after;
        return true;
    }

    // Does not skip blanks itself; the caller does so first.
    bool take(char ch)
    {
        if (m_at < m_text.size() && m_text[m_at] == ch) {
            ++m_at;
            return true;
        }
        return false;
    }

    void skipBlanks()
    {
        while (m_at < m_text.size()
               && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\r' || m_text[m_at] == '\n'))
            ++m_at;
    }

    // Serves the error message alone: the text up to the next operator or parenthesis, without
    // trailing blanks, so "Foo Bar = 3" reports "Foo Bar".
    std::string unknownName() const
    {
        const std::size_t end = m_text.find_first_of("=<>()", m_at);
        std::string name(m_text.substr(m_at, end == std::string_view::npos ? std::string_view::npos : end - m_at));
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r' || name.back() == '\n'))
            name.pop_back();
        return name;
    }

    std::string where() const { return where(m_at); }
    // The cursor counts from 0, the message from 1.
    std::string where(std::size_t at) const { return " at position " + std::to_string(at + 1); }

    [[noreturn]] void fail(const std::string &problem) const
    {
        throw platform::DatabaseError("Filter \"" + std::string(m_text) + "\" on table " + m_tableName + ": "
                                      + problem);
    }

    static std::unique_ptr<FilterNode> joined(FilterNode::Type type, std::unique_ptr<FilterNode> first,
                                              std::unique_ptr<FilterNode> second)
    {
        auto node = std::make_unique<FilterNode>();
        node->type = type;
        node->first = std::move(first);
        node->second = std::move(second);
        return node;
    }

    std::string_view m_text;
    const std::vector<paradox::Field> &m_fields;
    const std::string &m_tableName;
    std::vector<std::size_t> m_namesLongestFirst;
    // Offset of the next unread character; it only moves forward, and substr accepts it up to the
    // length of the text.
    std::size_t m_at = 0;
};

// The operand's kind, fixed while parsing, picks the type of the result. Only numbers and dates
// can come out as std::monostate, the mark of a null.
Scalar scalarOf(const paradox::Value &value, const Operand &operand)
{
    if (operand.kind == Kind::Text) {
        // The tables store an empty text as null: the two compare alike.
        if (const auto *text = std::get_if<std::string>(&value))
            return *text;
        return std::string();
    }
    if (operand.kind == Kind::Boolean) {
        // A blank flag is false, as the claim code reads every flag: an add-on whose remprot was
        // never set must count as no removal protection, not drop out of both sums.
        const auto *flag = std::get_if<bool>(&value);
        return flag != nullptr && *flag;
    }
    if (paradox::isNull(value))
        return std::monostate();
    // Judged by the field's type, not by the type the value is held in.
    if (isDateType(operand.fieldType))
        return dateTimeOf(value, operand.fieldType).days;
    // A double holds every 32-bit integer exactly, so equality loses nothing.
    if (const auto *integer = std::get_if<std::int32_t>(&value))
        return static_cast<double>(*integer);
    if (const auto *decimal = std::get_if<paradox::Decimal>(&value))
        return std::strtod(decimal->text.c_str(), nullptr);
    return std::get<double>(value);
}

// The record a filter is tested on: held decoded, or a position in rows read a value at a time.
struct FilteredRecord
{
    // Either record or rows is set. Position counts only with rows.
    const paradox::Record *record = nullptr;
    const Rows *rows = nullptr;
    std::size_t position = 0;
};

Scalar evaluate(const Operand &operand, const FilteredRecord &record)
{
    if (!operand.field)
        return scalarOf(operand.literal, operand);
    if (record.record)
        return scalarOf((*record.record)[*operand.field], operand);
    // A pointer from stored() spares building a value; on null, value() makes one that lasts for
    // this test.
    if (const paradox::Value *stored = record.rows->stored(record.position, *operand.field))
        return scalarOf(*stored, operand);
    return scalarOf(record.rows->value(record.position, *operand.field), operand);
}

bool holds(Comparison comparison, int order)
{
    switch (comparison) {
    case Comparison::Equal:
        return order == 0;
    case Comparison::NotEqual:
        return order != 0;
    case Comparison::Less:
        return order < 0;
    case Comparison::Greater:
        return order > 0;
    case Comparison::LessOrEqual:
        return order <= 0;
    case Comparison::GreaterOrEqual:
        return order >= 0;
    }
    return false;
}

bool compare(const FilterNode &node, const FilteredRecord &record)
{
    const Scalar left = evaluate(node.left, record);
    const Scalar right = evaluate(node.right, record);
    // With a null on either side only "<>" holds: for a null Qty, "Qty = 0" and "Qty <= 0" fail
    // and "Qty <> 0" holds. Two nulls also count as different.
    if (std::holds_alternative<std::monostate>(left) || std::holds_alternative<std::monostate>(right))
        return node.comparison == Comparison::NotEqual;
    int order = 0;
    if (const auto *x = std::get_if<double>(&left)) {
        const double y = std::get<double>(right);
        order = *x < y ? -1 : (y < *x ? 1 : 0);
    } else if (const auto *text = std::get_if<std::string>(&left)) {
        // Text is ordered by its bytes, so case matters and "Z" comes before "a".
        const int byBytes = text->compare(std::get<std::string>(right));
        order = byBytes < 0 ? -1 : (byBytes > 0 ? 1 : 0);
    } else {
        // False counts as 0 and true as 1, so true is the greater.
        order = static_cast<int>(std::get<bool>(left)) - static_cast<int>(std::get<bool>(right));
    }
    return holds(node.comparison, order);
}

bool matchesNode(const FilterNode &node, const FilteredRecord &record)
{
    switch (node.type) {
    case FilterNode::Type::Compare:
        return compare(node, record);
    case FilterNode::Type::And:
        return matchesNode(*node.first, record) && matchesNode(*node.second, record);
    case FilterNode::Type::Or:
        return matchesNode(*node.first, record) || matchesNode(*node.second, record);
    case FilterNode::Type::Not:
        // A plain negation, also over nulls: "Qty > 5" fails for a null Qty, so "not Qty > 5"
        // holds.
        return !matchesNode(*node.first, record);
    }
    return false;
}

// The literal of `field = literal` (or `literal = field`) as a whole number the field can hold.
std::optional<std::int32_t> pinnedBy(const FilterNode &node, std::size_t field)
{
    if (node.comparison != Comparison::Equal)
        return std::nullopt;
    // The other side must be a literal: "a = b" between two fields fixes no number.
    const bool fieldLeft = node.left.field == field && !node.right.field;
    const bool fieldRight = node.right.field == field && !node.left.field;
    if (!fieldLeft && !fieldRight)
        return std::nullopt;
    const Operand &fieldOperand = fieldLeft ? node.left : node.right;
    const auto *literal = std::get_if<double>(&(fieldLeft ? node.right : node.left).literal);
    if (!isIntegerType(fieldOperand.fieldType) || !literal)
        return std::nullopt;
    // A fraction or a number past the field's range matches no record: the walk finds that out.
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // 7.0 gives 7; 7.5 and 3000000000 give nothing. The range is tested before the cast below,
    // because converting a double that does not fit is undefined.
    if (!(*literal >= lowest && *literal <= highest) || std::trunc(*literal) != *literal)
        return std::nullopt;
    return static_cast<std::int32_t>(*literal);
}

// Under "and" both sides must hold, so a number pinned by either one binds the whole; the first
// found is taken. For "a = 1 and a = 2" that is 1, and the records still have to pass matches.
// Under "or" or "not" a matching record may hold another number, so nothing is pinned.
std::optional<std::int32_t> pinnedIn(const FilterNode &node, std::size_t field)
{
    switch (node.type) {
    case FilterNode::Type::Compare:
        return pinnedBy(node, field);
    case FilterNode::Type::And:
        if (const std::optional<std::int32_t> first = pinnedIn(*node.first, field))
            return first;
        return pinnedIn(*node.second, field);
    case FilterNode::Type::Or:
    case FilterNode::Type::Not:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// The filter keeps field indexes and not names, so the records tested later must have their fields
// in the order given here.
Filter Filter::parse(std::string_view text, const std::vector<paradox::Field> &fields, const std::string &tableName)
{
    Parser parser(text, fields, tableName);
    return Filter(parser.parseWhole());
}

// These members are defined here because destroying the unique_ptr needs the full FilterNode,
// which the header only declares. A filter that was moved from has no root and must not be tested.
Filter::Filter(std::unique_ptr<FilterNode> root) : m_root(std::move(root)) {}
Filter::Filter(Filter &&) noexcept = default;
Filter &Filter::operator=(Filter &&) noexcept = default;
Filter::~Filter() = default;

bool Filter::matches(const paradox::Record &record) const
{
    return matchesNode(*m_root, FilteredRecord{&record, nullptr, 0});
}

bool Filter::matches(const Rows &rows, std::size_t position) const
{
    return matchesNode(*m_root, FilteredRecord{nullptr, &rows, position});
}

std::optional<std::int32_t> Filter::pinnedInteger(std::size_t field) const
{
    return pinnedIn(*m_root, field);
}

} // namespace db
