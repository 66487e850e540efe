// tqClassTableGen: turns the release class lists of Common/Compat/ClassLists into C++ sources at build
// time.
//
//   tqClassTableGen release <list.txt> <out.cpp>
//   tqClassTableGen registries <out.cpp> <listName|-> <list.txt>...   (oldest release first)
//
// A fault in a list stops the build with the file, the line and the reason.

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tqClassListCheck.h"
#include "tqClassListParser.h"
#include "tqClassListSource.h"

namespace
{
bool readFile(const std::string& path, std::string& text)
{
    // Binary, so that the bytes arrive unchanged; writeFile compares them with the new text. An
    // empty file is a success with an empty text, only a failed open returns false.
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Leaves an unchanged output alone, so that its dependants are not rebuilt.
bool writeFile(const std::string& path, const std::string& text)
{
    std::string old;
    // A missing or unreadable old file fails the first test and is simply written.
    if (readFile(path, old) && old == text)
    {
        return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed before the result is taken, because an error on closing in the destructor would go
    // unnoticed.
    return bool(out.flush());
}

// "Lists/a.txt" gives "a.txt"; a path without a slash is returned whole.
std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Prints the reason for a failure itself, so callers only return their exit code.
bool load(const std::string& path, tqClassList::Release& release)
{
    std::string text;
    std::string error;
    if (!readFile(path, text))
    {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return false;
    }
    if (!tqClassList::parseRelease(text, release, error))
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

int runRelease(const std::string& listPath, const std::string& outPath)
{
    tqClassList::Release release;
    tqClassList::Analysis analysis;
    std::string error;
    std::string source;
    if (!load(listPath, release))
    {
        return 1;
    }
    // The order matters: the writer takes the analysis that the first call fills and runs only if
    // that succeeded. Both report through the same error string.
    if (!tqClassList::analyseRelease(release, analysis, error) ||
        !tqClassList::writeReleaseSource(release, analysis, baseName(listPath), source, error))
    {
        std::fprintf(stderr, "%s: %s\n", listPath.c_str(), error.c_str());
        return 1;
    }
    if (!writeFile(outPath, source))
    {
        std::fprintf(stderr, "%s: cannot be written\n", outPath.c_str());
        return 1;
    }
    return 0;
}

int runRegistries(const std::string& outPath, const std::string& listName,
                  const std::vector<std::string>& lists)
{
    // Keeps the order of the arguments, which the usage asks to be oldest first.
    std::vector<tqClassList::Release> releases;
    std::set<std::string> namespaces;
    for (const std::string& path : lists)
    {
        tqClassList::Release release;
        if (!load(path, release))
        {
            return 1;
        }
        const std::string ns = tqClassList::namespaceOf(release.m_tag);
        // Different tags may still map to one namespace, so the check is made on the mapped name.
        // insert() reports false for a name already taken by an earlier list.
        if (ns.empty() || !namespaces.insert(ns).second)
        {
            std::fprintf(stderr, "%s: tag '%s' gives no namespace of its own\n", path.c_str(),
                         release.m_tag.c_str());
            return 1;
        }
        releases.push_back(release);
    }
    // "-" stands for no list name and is passed on as an empty string.
    if (!writeFile(outPath, tqClassList::writeRegistriesSource(releases, listName == "-" ? "" : listName)))
    {
        std::fprintf(stderr, "%s: cannot be written\n", outPath.c_str());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "release")
    {
        return runRelease(args[1], args[2]);
    }
    // Three arguments are enough: the command, the output and the list name. The range from the
    // fourth on may then be empty, and a source for no releases is written.
    if (args.size() >= 3 && args[0] == "registries")
    {
        return runRegistries(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    }
    std::fprintf(stderr, "usage: tqClassTableGen release <list.txt> <out.cpp>\n"
                         "       tqClassTableGen registries <out.cpp> <listName|-> <list.txt>...\n");
    // Differs from the 1 returned for a faulty list or a failed write.
    return 2;
}
