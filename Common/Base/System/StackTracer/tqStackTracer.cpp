#include "Common/Base/System/StackTracer/tqStackTracer.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

namespace
{
// The parts of the library's interface we use, declared from its documented calling conventions so
// that no development headers are needed: everything is reached through dlsym.
typedef void Dwfl;
typedef void DwflModule;
typedef void DwflLine;
typedef tqUint64 DwarfAddr;

struct DwflCallbacks
{
    void* findElf;
    void* findDebuginfo;
    void* sectionAddress;
    char** debuginfoPath;
};

typedef Dwfl* (*DwflBeginFn)(const DwflCallbacks*);
typedef void (*DwflEndFn)(Dwfl*);
typedef int (*DwflLinuxProcReportFn)(Dwfl*, pid_t);
typedef int (*DwflReportEndFn)(Dwfl*, void*, void*);
typedef DwflModule* (*DwflAddrModuleFn)(Dwfl*, DwarfAddr);
typedef const char* (*DwflModuleAddrNameFn)(DwflModule*, DwarfAddr);
typedef DwflLine* (*DwflModuleGetSrcFn)(DwflModule*, DwarfAddr);
typedef const char* (*DwflLineInfoFn)(DwflLine*, DwarfAddr*, int*, int*, tqUint64*, tqUint64*);

const char* const LIBRARY_NAME = "libdw.so.1";

const char* const MISSING_SYMBOL_BANNER = "**************************************************************\n"
                                          "* Cannot find symbol for an address\n"
                                          "* Either debug information was not found or your version of\n"
                                          "* dbghelp.dll may be too old to understand the debug format.\n"
                                          "* See the comments in tqStackTracer::tqStackTracer()\n"
                                          "* ..\\..\\Common/Base/Memory/StackTracer/Impl/tqStackTracerWin32\n"
                                          "**************************************************************\n";

const char* const DUMP_END = "-------------------------------------------------------------------\n\n";

// On this platform the program's entry function is main; the dump ends at its frame.
const char* const ENTRY_FUNCTION = "main";

const int NAME_BUFFER_SIZE = 2024;
const int LINE_BUFFER_SIZE = 2048;

// Process-wide state shared by every tracer.
struct TracerState
{
    void* m_library;
    int m_liveCount;
    tqBool m_loadTried; // during the current run of live tracers
    tqBool m_bannerPrinted;
    Dwfl* m_session;
    DwflCallbacks m_callbacks;
    char* m_debuginfoPath;
    DwflBeginFn m_begin;
    DwflEndFn m_end;
    DwflLinuxProcReportFn m_procReport;
    DwflReportEndFn m_reportEnd;
    DwflAddrModuleFn m_addrModule;
    DwflModuleAddrNameFn m_addrName;
    DwflModuleGetSrcFn m_getSrc;
    DwflLineInfoFn m_lineInfo;
    void* m_findElf;
    void* m_findDebuginfo;
};

TracerState s_state;

// Tracers may be made by reports from several threads; the shared state changes under this lock.
// Recursive, since a print function may itself raise a report.
std::recursive_mutex& stateLock()
{
    static std::recursive_mutex s_lock;
    return s_lock;
}

void forgetEntryPoints()
{
    const tqBool banner = s_state.m_bannerPrinted;
    const int liveCount = s_state.m_liveCount;
    std::memset(static_cast<void*>(&s_state), 0, sizeof(s_state));
    s_state.m_bannerPrinted = banner;
    s_state.m_liveCount = liveCount;
}

template <typename F> bool lookUp(F& out, const char* name)
{
    out = reinterpret_cast<F>(dlsym(s_state.m_library, name));
    return out != nullptr;
}

void openLibrary()
{
    s_state.m_loadTried = true;
    s_state.m_library = dlopen(LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
    if (s_state.m_library == nullptr)
    {
        return;
    }
    const bool all =
        lookUp(s_state.m_begin, "dwfl_begin") && lookUp(s_state.m_end, "dwfl_end") &&
        lookUp(s_state.m_procReport, "dwfl_linux_proc_report") &&
        lookUp(s_state.m_reportEnd, "dwfl_report_end") && lookUp(s_state.m_addrModule, "dwfl_addrmodule") &&
        lookUp(s_state.m_addrName, "dwfl_module_addrname") &&
        lookUp(s_state.m_getSrc, "dwfl_module_getsrc") && lookUp(s_state.m_lineInfo, "dwfl_lineinfo") &&
        lookUp(s_state.m_findElf, "dwfl_linux_proc_find_elf") &&
        lookUp(s_state.m_findDebuginfo, "dwfl_standard_find_debuginfo");
    if (!all)
    {
        // Call none of them: the tracer then records and prints nothing.
        dlclose(s_state.m_library);
        forgetEntryPoints();
        s_state.m_loadTried = true;
        return;
    }
    s_state.m_callbacks.findElf = s_state.m_findElf;
    s_state.m_callbacks.findDebuginfo = s_state.m_findDebuginfo;
    s_state.m_callbacks.sectionAddress = nullptr;
    s_state.m_callbacks.debuginfoPath = &s_state.m_debuginfoPath;
    s_state.m_session = s_state.m_begin(&s_state.m_callbacks);
    if (s_state.m_session != nullptr)
    {
        // Every module loaded in the process, at the addresses where it is mapped.
        if (s_state.m_procReport(s_state.m_session, getpid()) != 0 ||
            s_state.m_reportEnd(s_state.m_session, nullptr, nullptr) != 0)
        {
            s_state.m_end(s_state.m_session);
            s_state.m_session = nullptr;
        }
    }
}

void closeLibrary()
{
    if (s_state.m_session != nullptr)
    {
        s_state.m_end(s_state.m_session);
    }
    if (s_state.m_library != nullptr)
    {
        dlclose(s_state.m_library);
    }
    forgetEntryPoints();
}

// The library is loaded on the first use by a live tracer rather than by the first constructor: the
// default handler makes a tracer for every assert and error but, recording no frames, never uses it,
// and loading the library and reading the process's modules for each report would cost far more
// than the report itself.
void ensureLibrary()
{
    if (s_state.m_liveCount > 0 && !s_state.m_loadTried)
    {
        openLibrary();
    }
}
} // namespace

tqStackTracer::tqStackTracer()
{
    std::lock_guard<std::recursive_mutex> lock(stateLock());
    s_state.m_liveCount++;
}

tqStackTracer::~tqStackTracer()
{
    std::lock_guard<std::recursive_mutex> lock(stateLock());
    if (--s_state.m_liveCount == 0)
    {
        closeLibrary();
    }
}

tqBool tqStackTracer::isSymbolLookupAvailable()
{
    std::lock_guard<std::recursive_mutex> lock(stateLock());
    ensureLibrary();
    return s_state.m_session != nullptr;
}

int tqStackTracer::getStackTrace(tqUlong* addresses, int maxCount)
{
    (void)addresses;
    (void)maxCount;
    return 0;
}

void tqStackTracer::dumpStackTrace(const tqUlong* addresses, int count, printFunc print, void* context)
{
    std::lock_guard<std::recursive_mutex> lock(stateLock());
    ensureLibrary();
    if (s_state.m_session == nullptr || print == nullptr || addresses == nullptr)
    {
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const DwarfAddr address = addresses[i];
        DwflModule* module = s_state.m_addrModule(s_state.m_session, address);
        const char* symbol = module != nullptr ? s_state.m_addrName(module, address) : nullptr;

        char name[NAME_BUFFER_SIZE];
        if (symbol == nullptr)
        {
            if (!s_state.m_bannerPrinted)
            {
                s_state.m_bannerPrinted = true;
                print(MISSING_SYMBOL_BANNER, context);
            }
            std::snprintf(name, sizeof(name), "%s", "(unknown)");
        }
        else
        {
            std::snprintf(name, sizeof(name), "%s", symbol);
        }
        if (std::strcmp(name, ENTRY_FUNCTION) == 0)
        {
            break;
        }

        const char* file = nullptr;
        int lineNumber = 0;
        if (module != nullptr)
        {
            DwflLine* line = s_state.m_getSrc(module, address);
            if (line != nullptr)
            {
                file = s_state.m_lineInfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr);
            }
        }
        char text[LINE_BUFFER_SIZE];
        std::snprintf(text, sizeof(text), "%s(%i):'%s'\n", file != nullptr ? file : "(unknown)", lineNumber,
                      name);
        print(text, context);
    }
    print(DUMP_END, context);
}
