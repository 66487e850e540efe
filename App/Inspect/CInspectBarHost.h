#pragma once
// What the object tree bar needs of the frame that docks it: the active connection document, whose
// selection the bar finds, and the object data bar, shown when an object is chosen. CMainFrame
// implements it.

#include "Common/Base/tqBaseTypes.h"

class CConnectionDoc;

class CInspectBarHost
{
public:
    virtual CConnectionDoc* GetActiveConnectionDoc() const = 0;
    virtual tqBool IsBarVisible(int id) const = 0;
    virtual void ShowBar(int id) = 0;

protected:
    ~CInspectBarHost() = default;
};
