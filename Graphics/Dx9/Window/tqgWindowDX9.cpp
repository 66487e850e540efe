#include "Graphics/Dx9/Window/tqgWindowDX9.h"

tqgWindowDX9::tqgWindowDX9()
    : m_d3dDevice(nullptr), m_direct3D(nullptr), m_presentParameters{}, m_deviceCaps{}, m_behaviourFlags(0),
      m_multisample4x(0)
{
}
