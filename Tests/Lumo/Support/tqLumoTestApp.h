#pragma once
// Drives the client the way the application does, for tests: socket messages go to a queue that a
// message-loop pass empties (a read event only sets the data-pending flag, every other event goes to
// tqLumoHandleNotifications), and an idle pass processes packets while data is pending. The client's
// callbacks write one line each into a log, so that a test can compare what reached the application.
//
// The client keeps process-wide state: one test app at a time.

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/System/Io/Socket/tqSocketMessageSink.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Platform/SocketEvents/tqSocketEventDispatcher.h"
#include "Platform/SocketEvents/tqSocketMessageQueue.h"

class tqLumoTestApp
{
public:
    // What the display callbacks built: objects by the id the client reported.
    struct Object
    {
        bool m_visible = false;
        float m_x = 0.0f;
        float m_angle = 0.0f; // of the rotation about z
        unsigned m_color = 0;
    };

    tqLumoTestApp()
    {
        tqLumoInitBaseSystem();
        m_dispatcher.install();
        registerCallbacks(this);
    }

    ~tqLumoTestApp()
    {
        // Whatever the test left open; either may have nothing to close.
        tqLumoCloseMovie();
        tqLumoCloseNetwork();
        registerCallbacks(nullptr);
        m_dispatcher.uninstall();
    }

    tqLumoTestApp(const tqLumoTestApp&) = delete;
    tqLumoTestApp& operator=(const tqLumoTestApp&) = delete;

    tqSocketMessageSink* window() { return &m_queue; }

    // One message-loop pass: waits up to waitMs for socket activity and answers every queued message.
    void pumpMessages(int waitMs = 5)
    {
        m_dispatcher.pump(waitMs);
        tqSocketMessageQueue::Message message;
        while (m_queue.pop(message))
        {
            const tqUint32 event = tqSocketMessageSink::getEvent(message.m_param);
            if (event == tqSocketMessageSink::EVENT_READ &&
                tqSocketMessageSink::getError(message.m_param) == 0)
            {
                m_dataPending = true;
                continue;
            }
            m_notifyResults.push_back(std::make_pair(event, tqLumoHandleNotifications(message.m_param)));
            if (m_logging)
            {
                m_order.push_back("notify " + std::to_string(event) + " " +
                                  std::to_string(m_notifyResults.back().second));
            }
            m_stepsAtNotify.push_back(m_steps);
            m_texts.push_back(tqLumoGetLastError());
        }
    }

    // One idle pass: processes packets when data is pending; -1 when there was nothing to do.
    int idle()
    {
        if (!m_dataPending)
        {
            return -1;
        }
        m_dataPending = false;
        const int result = tqLumoProcessPackets();
        m_processResults.push_back(result);
        if (m_logging)
        {
            m_order.push_back("process " + std::to_string(result));
        }
        m_texts.push_back(tqLumoGetLastError());
        return result;
    }

    // Message-loop and idle passes until done() holds or the time is up.
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
            {
                return false;
            }
            // As a toolkit's loop: no wait while idle work or messages are there already.
            pumpMessages(m_dataPending || m_queue.getSize() > 0 ? 0 : 5);
            idle();
        }
        return true;
    }

    // Passes until the connect's outcome is known; whether it connected.
    bool connect(int port, const char* host = "127.0.0.1")
    {
        tqLumoInitNetwork(host, port, window());
        runUntil([]() { return tqLumoGetNetworkState() != 1; });
        return tqLumoGetNetworkState() == 2;
    }

    // Passes until the given number of frames has ended since the call.
    bool runFrames(int frames, int timeoutMs = 5000)
    {
        const int target = m_steps + frames;
        return runUntil([&]() { return m_steps >= target; }, timeoutMs);
    }

    // Whether some notification or processing call left text as the last error.
    bool saw(const std::string& text) const
    {
        for (const std::string& t : m_texts)
        {
            if (t == text)
            {
                return true;
            }
        }
        return false;
    }

    // The log lines of the callbacks that do not concern persistent display objects.
    std::vector<std::string> streamLog() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_log)
        {
            if (line.rfind("obj ", 0) != 0)
            {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The visible objects as "id:x" texts (with "@angle" when turned about z), ids taken modulo 256 (movie
    // display ids add frame x 256).
    std::string visibleState() const
    {
        std::map<unsigned, const Object*> visible;
        for (const auto& item : m_objects)
        {
            if (item.second.m_visible)
            {
                visible[unsigned(item.first & 0xFF)] = &item.second;
            }
        }
        std::string text;
        for (const auto& item : visible)
        {
            char part[64];
            if (item.second->m_angle != 0.0f)
            {
                std::snprintf(part, sizeof(part), "%u:%g@%.4f ", item.first, double(item.second->m_x),
                              double(item.second->m_angle));
            }
            else
            {
                std::snprintf(part, sizeof(part), "%u:%g ", item.first, double(item.second->m_x));
            }
            text += part;
        }
        return text;
    }

    tqSocketEventDispatcher m_dispatcher;
    tqSocketMessageQueue m_queue;
    bool m_dataPending = false;
    std::vector<std::pair<unsigned, int>> m_notifyResults;
    // The frames ended by the time each notification had been answered.
    std::vector<int> m_stepsAtNotify;
    std::vector<int> m_processResults;
    // Step callbacks ("step"), packet processing results ("process 2") and notification results
    // ("notify 32 4": event, result) in the order they came, while logging.
    std::vector<std::string> m_order;
    // The last-error text after each notification and processing call, non-empty ones only matter.
    std::vector<std::string> m_texts;
    std::vector<std::string> m_log;
    std::map<tqUint64, Object> m_objects;
    int m_steps = 0;
    int m_resets = 0;
    // Off for long runs that only count frames.
    bool m_logging = true;

private:
    static tqLumoTestApp* self(void* user) { return static_cast<tqLumoTestApp*>(user); }
    static float angleOf(const tqTransform& transform)
    {
        const tqVector4& x = transform.getRotation().getColumn(0);
        return std::atan2(x(1), x(0));
    }
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (!m_logging)
        {
            return;
        }
        char line[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        m_log.push_back(line);
    }

    static void registerCallbacks(tqLumoTestApp* app)
    {
        const bool on = app != nullptr;
        tqLumoSetStepCallback(on ? &onStep : nullptr, app);
        tqLumoSetVersionCallback(on ? &onVersion : nullptr, app);
        tqLumoSetTextCallback(on ? &onText : nullptr, app);
        tqLumoSetAddGeometryCallback(on ? &onAdd : nullptr, app);
        tqLumoSetShowGeometryCallback(on ? &onShow : nullptr, app);
        tqLumoSetHideGeometryCallback(on ? &onHide : nullptr, app);
        tqLumoSetRemoveGeometryCallback(on ? &onRemove : nullptr, app);
        tqLumoSetUpdateTransformCallback(on ? &onTransform : nullptr, app);
        tqLumoSetUpdateColorCallback(on ? &onColor : nullptr, app);
        tqLumoSetResetDisplayCallback(on ? &onReset : nullptr, app);
        tqLumoSetImmPointCallback(on ? &onPoint : nullptr, app);
        tqLumoSetCameraAddedCallback(on ? &onCameraAdded : nullptr, app);
        tqLumoSetViewerRegisteredCallback(on ? &onViewerRegistered : nullptr, app);
    }

    static void onStep(tqReal frameTime, void* user)
    {
        self(user)->m_steps++;
        if (self(user)->m_logging)
        {
            self(user)->m_order.push_back("step");
        }
        self(user)->log("step %g", double(frameTime));
    }
    static void onVersion(const char* platform, tqInt32 version, tqInt32 minimum, void* user)
    {
        self(user)->log("version %d %d %s", int(version), int(minimum), platform);
    }
    static void onText(const char* text, tqUint32 color, void* user)
    {
        self(user)->log("text %s %08X", text, unsigned(color));
    }
    static void onAdd(const tqArray<tqDisplayGeometry*>* geometries, const tqTransform* transform,
                      tqUint64 id, tqUint32 tag, void* user)
    {
        Object& object = self(user)->m_objects[id];
        object.m_visible = false;
        object.m_x = transform->getTranslation()(0);
        object.m_angle = angleOf(*transform);
        self(user)->log("obj add %llu %u %d", (unsigned long long)id, unsigned(tag), geometries->getSize());
    }
    static void onShow(tqUint64 id, void* user)
    {
        self(user)->m_objects[id].m_visible = true;
        self(user)->log("obj show %llu", (unsigned long long)id);
    }
    static void onHide(tqUint64 id, void* user)
    {
        self(user)->m_objects[id].m_visible = false;
        self(user)->log("obj hide %llu", (unsigned long long)id);
    }
    static void onRemove(tqUint64 id, tqUint32 tag, void* user)
    {
        self(user)->m_objects.erase(id);
        self(user)->log("obj remove %llu %u", (unsigned long long)id, unsigned(tag));
    }
    static void onTransform(const tqTransform* transform, tqUint64 id, tqUint32, void* user)
    {
        auto found = self(user)->m_objects.find(id);
        if (found != self(user)->m_objects.end())
        {
            found->second.m_x = transform->getTranslation()(0);
            found->second.m_angle = angleOf(*transform);
        }
        self(user)->log("obj transform %llu %g", (unsigned long long)id,
                        double(transform->getTranslation()(0)));
    }
    static void onColor(tqUint32 color, tqUint64 id, tqUint32, void* user)
    {
        auto found = self(user)->m_objects.find(id);
        if (found != self(user)->m_objects.end())
        {
            found->second.m_color = color;
        }
        self(user)->log("obj color %llu %08X", (unsigned long long)id, unsigned(color));
    }
    static void onReset(tqInt32 flag, void* user)
    {
        self(user)->m_resets++;
        if (flag == 1)
        {
            self(user)->m_objects.clear();
        }
        else
        {
            for (auto& item : self(user)->m_objects)
            {
                item.second.m_visible = false;
            }
        }
        self(user)->log("obj reset %d", int(flag));
    }
    static void onPoint(const tqLumoImmPoint* point, tqUint32 tag, void* user)
    {
        self(user)->log("point %g %g %g %08X %u", double(point->m_x), double(point->m_y), double(point->m_z),
                        unsigned(point->m_color), unsigned(tag));
    }
    static void onCameraAdded(const char* name, void* user) { self(user)->log("camera %s", name); }
    static void onViewerRegistered(char* name, tqUint32 id, void* user)
    {
        self(user)->log("viewer %s %u", name, unsigned(id));
        delete[] name;
    }
};
