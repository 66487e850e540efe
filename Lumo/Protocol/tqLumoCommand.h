#pragma once
// Command bytes of the debug protocol: the first byte of every server-to-client packet and of every
// client-to-server message. Both directions share one numbering, so the two sets never overlap.

enum tqLumoCommand
{
    // Server to client.
    TQ_LUMO_STEP = 0x00,
    TQ_LUMO_ADD_GEOMETRY = 0x01,
    TQ_LUMO_UPDATE_TRANSFORM = 0x02,
    TQ_LUMO_UPDATE_COLOR = 0x03,
    TQ_LUMO_REMOVE_GEOMETRY = 0x04,
    TQ_LUMO_DISPLAY_GEOMETRY_WITH_TRANSFORM = 0x05,
    TQ_LUMO_DISPLAY_GEOMETRY = 0x06,
    TQ_LUMO_DISPLAY_POINT = 0x07,
    TQ_LUMO_DISPLAY_LINE = 0x08,
    TQ_LUMO_DISPLAY_TEXT = 0x09,
    TQ_LUMO_MONITOR_STREAM = 0x0A,
    // Written by the server-side writer; the client does not recognise it.
    TQ_LUMO_HOLD_IMMEDIATE = 0x0B,
    TQ_LUMO_UPDATE_CAMERA = 0x0D,
    TQ_LUMO_MEMORY_STATS = 0x0F,
    TQ_LUMO_DISPLAY_3D_TEXT = 0x11,
    TQ_LUMO_STRUCTURED_RECORD = 0x12,
    TQ_LUMO_NAMED_ID_LIST = 0x13,
    TQ_LUMO_INSPECT_LAYOUT = 0x20,
    TQ_LUMO_INSPECT_OBJECT_ADDED = 0x21,
    TQ_LUMO_INSPECT_OBJECT_REMOVED = 0x22,
    TQ_LUMO_INSPECT_OBJECT_DATA = 0x24,
    TQ_LUMO_VERSION_INFO = 0x90,
    TQ_LUMO_VIEWER_REGISTERED = 0xC0,
    TQ_LUMO_VIEWER_RESET = 0xC1,
    TQ_LUMO_SNAPSHOT = 0xD0,

    // Client to server (no length field).
    TQ_LUMO_INSPECT_REQUEST_DATA = 0x23,
    TQ_LUMO_INSPECT_UPDATE_MEMBER = 0x25,
    TQ_LUMO_MOUSE_PICK_START = 0xB0,
    TQ_LUMO_MOUSE_PICK_DRAG = 0xB1,
    TQ_LUMO_MOUSE_PICK_END = 0xB2,
    TQ_LUMO_CREATE_VIEWER = 0xC2,
    TQ_LUMO_DELETE_VIEWER = 0xC3,
    TQ_LUMO_CLIENT_COMMAND_E0 = 0xE0,
    TQ_LUMO_CLIENT_COMMAND_E1 = 0xE1,
    TQ_LUMO_STEP_ACK = 0xF0
};
