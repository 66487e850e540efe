#pragma once
// The statistics graph: an overlay panel in the graphics window that shows the timer trees of the last
// frame as one row of bars per thread and coprocessor (SPU) stream, with row labels, millisecond ticks,
// a stack of zoom windows, buttons to scroll them, and picking of the timer under the mouse. The bars
// are the monitor-stream timeline image, drawn by the analyser and copied into a texture.
//
// The timer colours come from the file "tqColorTable.tqx" in the working folder, an XML packfile of
// one tqMonitorStreamColorTable, brought to the current release when it is older. The file is outside
// input: one that cannot be read, brought forward or found to hold a colour table is reported and left
// as it is, and the graph uses the default table for the run; the default table is written only when
// no such file exists.
//
// Coordinates are window pixels with y upwards. The zoom stack never becomes empty: its first entry,
// every field -1, is the full range.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqgDisplayContext;
class tqgFont;
class tqgTexture;
class tqMonitorStreamColorTable;
class tqMonitorStreamFrameInfo;
class tqPackfileData;

class tqgStatGraph : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    typedef tqMonitorStreamAnalyzer::Node Node;

    enum
    {
        GRAPH_TIMER_BARS = 1,
        // The panel's strip of buttons: 16-pixel icons whose bottom edge is this far below the top.
        BUTTON_STRIP_BOTTOM = 20,
        BUTTON_STRIP_TOP = 4,
        BUTTON_SIZE = 16,
        // Bar heights that the plot height gives are held to this range.
        MAX_BAR_HEIGHT = 16
    };

    // Buttons that handleButtonClick reports.
    enum Button
    {
        BUTTON_NONE = 0,
        BUTTON_ZOOM_RESET = 1,
        BUTTON_SCROLL_BACK = 2,
        BUTTON_SCROLL_FORWARD = 3,
        BUTTON_ROW_BACK = 4,
        BUTTON_ROW_FORWARD = 5
    };

    // A zoom window; -1 in a field means everything.
    struct ZoomEntry
    {
        float m_timeStart;
        float m_timeEnd;
        tqInt32 m_firstRow;
        tqInt32 m_lastRow;
        tqInt32 m_firstBlock;
        tqInt32 m_lastBlock;

        tqBool isFullRange() const
        {
            return m_timeStart < 0 && m_timeEnd < 0 && m_firstRow < 0 && m_lastRow < 0;
        }
    };

    // A segment that graph types other than the timer bars draw.
    struct Line
    {
        float m_start[4];
        float m_end[4];
        tqUint32 m_color; // packed ARGB
        tqUint8 m_reserved[12];
    };

    // No textures, no colour table, one zoom entry of the full range.
    tqgStatGraph();
    // Releases the context, the textures, the font and the loaded colour table.
    ~tqgStatGraph() override;

    tqgStatGraph(const tqgStatGraph&) = delete;
    tqgStatGraph& operator=(const tqgStatGraph&) = delete;

    // Sets the graph up for a panel of width x height pixels on the context, loading the colour table on
    // the first call of the timer-bar type. False, with nothing done, for a size that is not positive.
    // A second call (after a resize) remakes the plot texture when the size changed.
    tqBool init(tqUint32 graphType, tqgDisplayContext* context, tqInt32 width, tqInt32 height,
                tqUint32 colorKey);

    // Draws the panel with its lower-left corner at window pixel (x, y).
    void draw(tqInt32 x, tqInt32 y);
    // Renders the bars of threadTrees (a root whose children are the streams' roots, threads first, each
    // with its frame trees as children) into the plot texture. Ignored timers are removed from the trees
    // first.
    void drawTimerGraph(Node* threadTrees, const tqMonitorStreamFrameInfo& drawParams, tqInt32 threadCount,
                        tqInt32 spuCount);
    // The timer drawn under window pixel (mouseX, mouseY) by the last drawTimerGraph of these trees, or
    // null off the bars. Ignored timers are removed first here too, so that none is ever picked.
    const Node* pickTimerNode(Node* threadTrees, const tqMonitorStreamFrameInfo& drawParams,
                              tqInt32 threadCount, tqInt32 spuCount, tqInt32 mouseX, tqInt32 mouseY);

    // Applies the button under window pixel (x, y) and returns its number, or BUTTON_NONE.
    tqInt32 handleButtonClick(tqInt32 x, tqInt32 y);
    // Zooms to a rectangle dragged in window pixels; a drag too small to mean a rectangle steps back one
    // zoom level instead.
    void zoomToSelection(tqInt32 x0, tqInt32 y0, tqInt32 x1, tqInt32 y1);
    // Moves the top zoom window by deltaFraction of its span and by deltaRows rows.
    void scroll(float deltaFraction, tqInt32 deltaRows);
    void drawSelectionRectangle(tqInt32 x0, tqInt32 y0, tqInt32 x1, tqInt32 y1);

    void addIgnoredTimerName(const char* name);
    void removeIgnoredTimerName(const char* name);

    // The smallest power of two not below n; 1 for n below 2.
    static tqInt32 nextPowerOfTwo(tqInt32 n);

    const ZoomEntry& getTopZoomEntry() const { return m_zoomStack.back(); }

    tqUint32 m_graphType;
    tqInt32 m_width;
    tqInt32 m_height;
    tqInt32 m_posX;
    tqInt32 m_posY;
    tqInt32 m_plotX0;
    tqInt32 m_plotY0;
    tqInt32 m_plotWidth;
    tqInt32 m_plotHeight;
    tqUint32 m_colorKey; // ARGB; pixels of this colour are transparent in the plot
    tqgDisplayContext* m_context;
    tqgTexture* m_plotTexture;
    tqgTexture* m_backgroundTexture;
    tqgFont* m_font;
    float m_fullScale;
    // The table in use; it belongs to m_colorTableData when that is set, else to the graph.
    tqMonitorStreamColorTable* m_colorTable;
    tqPackfileData* m_colorTableData;
    tqArray<tqCharString> m_ignoredTimers;

    // Plot state, zeroed by init and set by drawTimerGraph.
    tqInt32 m_frameBlocks;
    tqInt32 m_shownThreadRows;
    tqInt32 m_shownSpuRows;
    tqInt32 m_threadCount;
    tqInt32 m_spuCount;
    tqInt32 m_rowGap;
    tqInt32 m_barHeight;
    float m_timeSpan;
    float m_startTime;

    tqArray<ZoomEntry> m_zoomStack;
    tqArray<Line> m_lines;

    // Where the program shows what the graph reports of its colour table, besides the error handler
    // (null for nowhere else): the function is called with the text and the user pointer.
    static void (*s_reportFunction)(const char* text, void* user);
    static void* s_reportUser;

private:
    // The steps of init: the background image and the plot rectangle scaled from it, the plot's
    // texture (timer bars), the font of the labels.
    void placePlot(tqgDisplayContext* context);
    void makePlotTexture(tqgDisplayContext* context);
    void makeFont(tqgDisplayContext* context);

    // tqgStatGraphColorTable.cpp
    void loadColorTable();
    void useDefaultColorTable(tqBool writeFile);
    void releaseColorTable();

    // tqgStatGraphPlot.cpp
    void pruneIgnoredTimers(Node* threadTrees);
    // The streams of the rows the top zoom entry selects, and the counts of its thread and SPU rows.
    void selectRows(Node* threadTrees, tqInt32 threadCount, tqInt32 spuCount, tqArray<Node*>& roots,
                    tqInt32* shownThreads, tqInt32* shownSpus) const;
    void makeDrawOptions(tqMonitorStreamAnalyzer::DrawThreadsOptions& options, tqInt32 barHeight,
                         tqInt32 rowGap, float span) const;
    void copyImageToPlot(const tqUint32* pixels, tqInt32 imageHeight);

    // tqgStatGraphDraw.cpp
    void drawPanel(tqInt32 x, tqInt32 y);
    void drawButtons(tqInt32 x, tqInt32 y);
    void drawRowLabels(tqInt32 x, tqInt32 y);
    void drawTicks(tqInt32 x, tqInt32 y);
    void drawLines();
    void drawText(const char* text, float x, float y);

    // Rows the graph can scroll over: thread and SPU rows of the last drawing.
    tqInt32 getAvailableRows() const { return m_threadCount + m_spuCount; }
};
