#pragma once
// Files for client tests: a temporary folder removed at the end, the native file system installed as
// the file-system singleton while the object lives, and a file system whose writers fail after a set
// number of bytes (a full disk) to test what recording does then.

#include "Tests/Base/Support/tqTestTempPath.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"

class tqLumoTestFolder
{
public:
    tqLumoTestFolder()
    {
        std::string pattern = tqTestTempPattern("tqLumoTest");
        if (::mkdtemp(pattern.data()) != nullptr)
        {
            m_path = pattern;
        }
    }
    ~tqLumoTestFolder()
    {
        if (!m_path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    tqLumoTestFolder(const tqLumoTestFolder&) = delete;
    tqLumoTestFolder& operator=(const tqLumoTestFolder&) = delete;

    std::string file(const std::string& name) const { return m_path + "/" + name; }

    static std::string readAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeAll(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

private:
    std::string m_path;
};

// A writer onto a real file that takes only so many bytes in all: the write that reaches the limit is
// cut there and the writer reports failure from then on, as a file on a full disk does.
class tqLumoLimitedWriter : public tqStreamWriter
{
public:
    tqLumoLimitedWriter(const char* name, long limit) : m_file(std::fopen(name, "wb")), m_left(limit) {}
    ~tqLumoLimitedWriter() override
    {
        if (m_file != nullptr)
        {
            std::fclose(m_file);
        }
    }
    tqBool isOk() const override { return m_file != nullptr && !m_failed; }
    int write(const void* buffer, int n) override
    {
        if (!isOk() || n <= 0)
        {
            return 0;
        }
        const long count = n < m_left ? n : m_left;
        std::fwrite(buffer, 1, size_t(count), m_file);
        m_left -= count;
        if (count < n)
        {
            m_failed = true;
        }
        return int(count);
    }
    void flush() override
    {
        if (m_file != nullptr)
        {
            std::fflush(m_file);
        }
    }

private:
    std::FILE* m_file;
    long m_left;
    bool m_failed = false;
};

class tqLumoFullDiskFileSystem : public tqNativeFileSystem
{
public:
    explicit tqLumoFullDiskFileSystem(long limit) : m_limit(limit) {}
    tqStreamWriter* openWriter(const char* name) override { return new tqLumoLimitedWriter(name, m_limit); }
    tqStreamWriter* openRegularWriter(const char* name, tqFileRefusal& refusal) override
    {
        refusal.clear();
        return openWriter(name);
    }

private:
    long m_limit;
};

// Installs a file system (the native one unless given another) for its lifetime.
class tqLumoFileSystemScope
{
public:
    explicit tqLumoFileSystemScope(tqFileSystem* fileSystem = nullptr) : m_previous(tqFileSystem::s_instance)
    {
        if (m_previous != nullptr)
        {
            m_previous->addReference();
        }
        tqFileSystem* installed = fileSystem != nullptr ? fileSystem : new tqNativeFileSystem();
        tqFileSystem::replaceInstance(installed);
        installed->removeReference();
    }
    ~tqLumoFileSystemScope()
    {
        tqFileSystem::replaceInstance(m_previous);
        if (m_previous != nullptr)
        {
            m_previous->removeReference();
        }
    }
    tqLumoFileSystemScope(const tqLumoFileSystemScope&) = delete;
    tqLumoFileSystemScope& operator=(const tqLumoFileSystemScope&) = delete;

private:
    tqFileSystem* m_previous;
};
