/*
 * Moves the key and speed fields between the struct and one profile section. Two tables pair each
 * stored name with a member pointer, and Load and Save both loop over them, so a new row is read
 * and written without further code.
 */
#include "App/Settings/UserKeySettings.h"

namespace
{
const char s_section[] = "UserKeys";

struct KeyEntry
{
    const char* name;
    // The member's type is part of the pointer's type, so byte-sized keys and 32-bit speeds need a
    // table each.
    tqUint8 UserKeySettings::*field;
};

const KeyEntry s_keys[] = {
    {"MousePick", &UserKeySettings::m_mousePick},
    {"MouseSecondary", &UserKeySettings::m_mouseSecondary},
    {"MetaRequest", &UserKeySettings::m_metaRequest},
    {"FlyStrafeRight", &UserKeySettings::m_flyStrafeRight},
    {"FlyStrafeLeft", &UserKeySettings::m_flyStrafeLeft},
    {"FlyStrafeDown", &UserKeySettings::m_flyStrafeDown},
    {"FlyStrafeUp", &UserKeySettings::m_flyStrafeUp},
    {"FlyStrafeForward", &UserKeySettings::m_flyStrafeForward},
    {"FlyStrafeBack", &UserKeySettings::m_flyStrafeBack},
};

struct SpeedEntry
{
    const char* name;
    tqInt32 UserKeySettings::*field;
};

const SpeedEntry s_speeds[] = {
    {"SpeedFlyMove", &UserKeySettings::m_speedFlyMove},
    {"SpeedFlyStrafe", &UserKeySettings::m_speedFlyStrafe},
    {"SpeedTrackPan", &UserKeySettings::m_speedTrackPan},
    {"SpeedTrackZoom", &UserKeySettings::m_speedTrackZoom},
};
} // namespace

void UserKeySettings::Load(tqAppProfile& profile)
{
    // A number wider than a key byte is no key: its low byte would be some other key.
    for (const KeyEntry& key : s_keys)
    {
        // "." binds tighter than "->*", so this reaches the member that key.field points to. The
        // limit matters because the cast keeps eight bits: 0x141 would become 0x41, the 'A' key.
        this->*key.field = tqUint8(profile.readUnsigned(s_section, key.name, this->*key.field, 0, 0xFF));
    }
    // Stands outside the tables since it is read as a truth value and stored as exactly 0 or 1.
    m_speedIsAbsolute = profile.readBool(s_section, "SpeedIsAbsolute", m_speedIsAbsolute != 0) ? 1 : 0;
    for (const SpeedEntry& speed : s_speeds)
    {
        this->*speed.field = profile.readSigned(s_section, speed.name, this->*speed.field, 0, MAX_SPEED);
    }
}

void UserKeySettings::Save(tqAppProfile& profile) const
{
    for (const KeyEntry& key : s_keys)
    {
        profile.writeInt(s_section, key.name, this->*key.field);
    }
    profile.writeInt(s_section, "SpeedIsAbsolute", m_speedIsAbsolute);
    for (const SpeedEntry& speed : s_speeds)
    {
        // For speeds from 0 to MAX_SPEED the cast leaves the number unchanged.
        profile.writeInt(s_section, speed.name, tqUint32(this->*speed.field));
    }
}
