/*
 * Builds the automation lines as plain strings and sends nothing itself: tqGuiAnswer(5100, {{7,
 * "abc"}}) gives "answer", "5100" and "7=abc" joined by tabs. Field texts go in as they are,
 * without escaping.
 */
#include "App/Support/tqGuiIds.h"

namespace
{
std::string withFields(std::string line, const std::vector<tqGuiFieldText>& fields)
{
    for (const tqGuiFieldText& field : fields)
    {
        line += "\t" + std::to_string(field.id) + "=" + field.text;
    }
    return line;
}
} // namespace

std::string tqGuiCommand(int id)
{
    return "command\t" + std::to_string(id);
}

std::string tqGuiAnswer(int button, const std::vector<tqGuiFieldText>& fields)
{
    return withFields("answer\t" + std::to_string(button), fields);
}

std::string tqGuiFill(const std::vector<tqGuiFieldText>& fields)
{
    return withFields("fill", fields);
}
