/*
 * Turns the rows of the criteria table into one AND/OR tree. markParentheses writes the bracket
 * marks into the table, and buildCondition later reads them with each row's operator as a flat
 * token list, which a recursive-descent parser folds into nodes. The marks are taken as they stand
 * in the table, so markParentheses has to run again after criteria are added, moved or changed.
 * Nodes hold row numbers, not criteria, so a tree fits only the row order it was built from.
 */
#include "listings/condition_tree.h"

#include <stdexcept>

namespace listings {

namespace {

QString cell(const table::WorkTable& t, int row, const QString& col) {
    return t.value(row, col).toText().trimmed();
}

struct Token {
    enum class Kind { Open, Close, Leaf, And, Or } kind;
    int row = -1;
};

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    CondNode parse() {
        CondNode n = parseOr();
        // A closing mark with no opening one ends the parse early and is caught here.
        if (pos_ != tokens_.size())
            throw std::logic_error("listing condition: unexpected token");
        return n;
    }

private:
    bool at(Token::Kind k) const { return pos_ < tokens_.size() && tokens_[pos_].kind == k; }

    // Groups of one kind are merged, so a node has no part of its own kind: 0 OR (1) OR 2 ends as
    // one Or with parts 0, 1, 2. Looking one level down is enough because each side was itself
    // built this way. Parts keep their order from left to right.
    static CondNode join(CondNode::Kind kind, CondNode left, CondNode right) {
        CondNode out{kind, -1, {}};
        for (CondNode* side : {&left, &right}) {
            if (side->kind == kind) {
                for (auto& p : side->parts)
                    out.parts.push_back(std::move(p));
            } else {
                out.parts.push_back(std::move(*side));
            }
        }
        return out;
    }

    // The operands are whole parseAnd results, which makes AND the stronger operator: 0 OR 1 AND 2
    // gives (0 OR (1 AND 2)).
    CondNode parseOr() {
        CondNode left = parseAnd();
        while (at(Token::Kind::Or)) {
            ++pos_;
            left = join(CondNode::Kind::Or, std::move(left), parseAnd());
        }
        return left;
    }

    CondNode parseAnd() {
        CondNode left = parsePrimary();
        while (at(Token::Kind::And)) {
            ++pos_;
            left = join(CondNode::Kind::And, std::move(left), parsePrimary());
        }
        return left;
    }

    CondNode parsePrimary() {
        if (at(Token::Kind::Open)) {
            ++pos_;
            CondNode inner = parseOr();
            if (!at(Token::Kind::Close))
                throw std::logic_error("listing condition: unbalanced parenthesis");
            ++pos_;
            return inner;
        }
        if (!at(Token::Kind::Leaf))
            throw std::logic_error("listing condition: a criterion is missing");
        return CondNode{CondNode::Kind::Leaf, tokens_[pos_++].row, {}};
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

} // namespace

QString logicalOperator(const table::WorkTable& wybor, int row) {
    QString op = cell(wybor, row, QStringLiteral("logicz")).toUpper();
    return op == QLatin1String("AND") || op == QLatin1String("OR") ? op : QString();
}

void markParentheses(table::WorkTable& wybor) {
    const int n = wybor.rowCount();
    // Clearing is a pass of its own: the next loop also writes to row r + 1, and clearing row by
    // row there would wipe the ")" just set.
    for (int r = 0; r < n; ++r) {
        wybor.setValue(r, QStringLiteral("naw1"), table::Value::text(QString()));
        wybor.setValue(r, QStringLiteral("naw2"), table::Value::text(QString()));
    }
    for (int r = 0; r + 1 < n; ++r) {
        bool sameTable =
            cell(wybor, r, QStringLiteral("baza"))
                .compare(cell(wybor, r + 1, QStringLiteral("baza")), Qt::CaseInsensitive) == 0;
        bool sameColumn =
            cell(wybor, r, QStringLiteral("pole"))
                .compare(cell(wybor, r + 1, QStringLiteral("pole")), Qt::CaseInsensitive) == 0;
        if (sameTable && sameColumn) {
            wybor.setValue(r, QStringLiteral("naw1"), table::Value::text(QStringLiteral("(")));
            wybor.setValue(r + 1, QStringLiteral("naw2"), table::Value::text(QStringLiteral(")")));
        }
    }
}

std::optional<CondNode> buildCondition(const table::WorkTable& wybor) {
    const int n = wybor.rowCount();
    // The parser throws on an empty token list, so a table without criteria is answered here.
    if (n == 0)
        return std::nullopt;
    std::vector<Token> tokens;
    for (int r = 0; r < n; ++r) {
        if (cell(wybor, r, QStringLiteral("naw1")) == QLatin1String("("))
            tokens.push_back({Token::Kind::Open});
        tokens.push_back({Token::Kind::Leaf, r});
        if (cell(wybor, r, QStringLiteral("naw2")) == QLatin1String(")"))
            tokens.push_back({Token::Kind::Close});
        if (r + 1 < n) {
            QString op = logicalOperator(wybor, r);
            if (op.isEmpty())
                throw std::logic_error("listing condition: a logical operator is missing");
            tokens.push_back({op == QLatin1String("AND") ? Token::Kind::And : Token::Kind::Or});
        }
    }
    return Parser(std::move(tokens)).parse();
}

QString CondNode::describe() const {
    if (kind == Kind::Leaf)
        return QString::number(row);
    QStringList inner;
    for (const auto& p : parts)
        inner.append(p.describe());
    return QLatin1Char('(') +
           inner.join(kind == Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
           QLatin1Char(')');
}

} // namespace listings
