// Cutting an image into sprite-sheet layers, including malformed sheets: the
// cells never reach past the decoded image.
#include <gtest/gtest.h>

#include "assets/asset_texture.h"

namespace {

// Each cell is the integer division of the image size by columns and rows: 70/4 = 17 and 33/2 =
// 16. Columns of 1 or less use the whole image as one layer and ignore rows. Rows of 0 count as 1.
// A cell dimension that divides down to 0, such as 3/4, also falls back to the whole image. Layers
// are columns times rows, clamped to maxLayers: 64 clamps to 10.
TEST(SheetLayout, CellsForWellFormedAndMalformedSheets) {
    struct Case {
        const char* name;
        int w, h, columns, rows, maxLayers;
        int cellWidth, cellHeight, layers;
    };
    const Case cases[] = {
        {"4x2 sheet of 64x32", 64, 32, 4, 2, 2048, 16, 16, 8},
        {"one column ignores rows", 64, 32, 1, 3, 2048, 64, 32, 1},
        {"columns 0 count as 1", 64, 32, 0, 4, 2048, 64, 32, 1},
        {"negative columns count as 1", 64, 32, -3, 2, 2048, 64, 32, 1},
        {"rows 0 count as 1", 64, 32, 4, 0, 2048, 16, 32, 4},
        {"width not a multiple", 70, 32, 4, 2, 2048, 17, 16, 8},
        {"height not a multiple", 64, 33, 4, 2, 2048, 16, 16, 8},
        {"cell width 0 falls back", 3, 32, 4, 2, 2048, 3, 32, 1},
        {"cell height 0 falls back", 64, 1, 4, 2, 2048, 64, 1, 1},
        {"layers clamped to the limit", 64, 64, 8, 8, 10, 8, 8, 10},
    };
    for (const Case& c : cases) {
        SheetLayout l = sheetLayout(c.w, c.h, c.columns, c.rows, c.maxLayers);
        EXPECT_EQ(l.cellWidth, c.cellWidth) << c.name;
        EXPECT_EQ(l.cellHeight, c.cellHeight) << c.name;
        EXPECT_EQ(l.layers, c.layers) << c.name;
        // No layer reaches outside the image.
        for (int layer = 0; layer < l.layers; ++layer) {
            // Both outputs start at -1, so a cellOrigin that leaves one unwritten fails the GE 0
            // check.
            int skipPixels = -1, skipRows = -1;
            cellOrigin(l, c.h, layer, skipPixels, skipRows);
            EXPECT_GE(skipPixels, 0) << c.name << " layer " << layer;
            EXPECT_GE(skipRows, 0) << c.name << " layer " << layer;
            EXPECT_LE(skipPixels + l.cellWidth, c.w) << c.name << " layer " << layer;
            EXPECT_LE(skipRows + l.cellHeight, c.h) << c.name << " layer " << layer;
        }
    }
}

// Layers run left to right and then down the picture, but the decoded rows are stored bottom-up.
// skipPixels is (layer % 4) × 16. skipRows is 32 - (layer / 4 + 1) × 16, which gives 16 for layers
// 0 to 3 and 0 for layers 4 to 7.
TEST(SheetLayout, LayerZeroIsTheTopLeftCellOfTheBottomUpImage) {
    SheetLayout l = sheetLayout(64, 32, 4, 2, 2048);
    struct Case {
        int layer, skipPixels, skipRows;
    };
    // Row 0 of the decoded image is the picture's bottom row.
    const Case cases[] = {{0, 0, 16}, {3, 48, 16}, {4, 0, 0}, {7, 48, 0}};
    for (const Case& c : cases) {
        int px = -1, rows = -1;
        cellOrigin(l, 32, c.layer, px, rows);
        EXPECT_EQ(px, c.skipPixels) << c.layer;
        EXPECT_EQ(rows, c.skipRows) << c.layer;
    }
}

}  // namespace
