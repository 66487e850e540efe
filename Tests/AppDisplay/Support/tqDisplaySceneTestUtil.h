#pragma once
// The scene fixture: a graphics view scene made on the display fixture's window, with its settings and
// overlay images looked for in a temporary folder of the test's own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "App/Display/tqGraphicsViewScene.h"
#include "App/Settings/tqAppProfile.h"
#include "AppDisplay/Support/tqDisplayTestUtil.h"
#include "Base/Support/tqTestTempPath.h"

class tqDisplaySceneTest : public tqDisplayTest
{
protected:
    void SetUp() override
    {
        tqDisplayTest::SetUp();
        std::string folder = tqTestTempPattern("lumoScene");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_folder = folder;
    }
    void TearDown() override
    {
        m_scene.reset();
        std::filesystem::remove_all(m_folder);
        tqDisplayTest::TearDown();
    }
    // A scene made on the fixture's window, from the settings the folder's profile holds.
    void make(const tqGraphicsViewScene::Host& host = {})
    {
        tqAppProfile profile((m_folder / "Registry").string());
        profile.load();
        makeFrom(profile, host);
    }
    void makeFrom(tqAppProfile& profile, const tqGraphicsViewScene::Host& host)
    {
        m_scene = std::make_unique<tqGraphicsViewScene>(profile, host);
        m_scene->Create(m_window, m_folder.string());
        calls();
    }

    std::filesystem::path m_folder;
    std::unique_ptr<tqGraphicsViewScene> m_scene;
};
