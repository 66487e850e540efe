#pragma once
// What an object that keeps default-pool resources of its own does around a device reset: it gives them
// up when the device is lost and makes them again after the reset. The window calls every registered
// handler; it holds no reference on them.

class tqgWindowDX9ResetEventHandler
{
public:
    virtual void onDeviceLost() = 0;
    virtual void onDeviceReset() = 0;

protected:
    virtual ~tqgWindowDX9ResetEventHandler() {}
};
