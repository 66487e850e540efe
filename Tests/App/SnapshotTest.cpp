// A snapshot from the test debug server as a person meets it: the "Snapshot" dialog after the packet
// processing that brought it, the default name in the working folder, OK writing the file, and the
// server closing while the dialog is open leaving the program running.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
std::string field(const tqGuiDump& dump, int id)
{
    return tqDumpField::find(dump, id).value();
}

class Snapshot : public tqGuiTestFolder
{
};
} // namespace

TEST_F(Snapshot, DialogOffersTheSnapshotAndOkWritesItEvenAfterTheServerClosed)
{
    tqLumoServerProgram server(LUMO_TEST_SERVER, {"--port", "0", "--seconds", "60", "--frames", "10",
                                                  "--interval", "20", "--snapshot", "3"});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    tqGuiSession session(m_folder + "/run");
    char settings[512];
    std::snprintf(
        settings, sizeof(settings),
        "LUMOREGISTRY 1\n[Software\\Tarqo\\TarqoLumoscope\\Connections]\n\"AutoReconnect\"=dword:00000001\n"
        "\"LastGoodMachineName0\"=\"127.0.0.1\"\n\"LastGoodMachinePort0\"=dword:%08x\n",
        port);
    tqWriteFile(session.hivePath(), settings);
    ASSERT_TRUE(session.start({}));

    tqGuiDump dump =
        session.waitDump([](const tqGuiDump& d) { return d.find("dialog", "Snapshot") != nullptr; });
    ASSERT_NE(dump.find("dialog"), nullptr) << tqReadFile(session.folder() + "/program.log");
    EXPECT_EQ(tqDumpDialog::find(dump).title(), "Snapshot");
    EXPECT_EQ(field(dump, IDC_SNAPSHOT_FILE), "LUMOSnapshot.tqx");
    EXPECT_EQ(field(dump, IDC_SNAPSHOT_DONT_SHOW), "0");
    EXPECT_TRUE(session.screenshot(m_folder + "/snapshot-dialog.png"));

    // The server ends while the dialog is open.
    EXPECT_EQ(server.exitStatus(tqGuiHangMs), 0);
    const std::string path = m_folder + "/world.tqx";
    session.send(tqGuiAnswer(tqWxIdOk, {{IDC_SNAPSHOT_FILE, path}}));
    dump = session.waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    ASSERT_FALSE(dump.lines.empty());
    EXPECT_EQ(dump.find("dialog"), nullptr);
    std::error_code error;
    EXPECT_GT(std::filesystem::file_size(path, error), 0u);
    EXPECT_EQ(session.quit(), 0);
}
