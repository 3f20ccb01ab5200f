// SPDX-License-Identifier: MIT
#pragma once

class QScrollArea;

namespace lorvo {

// The editor's scroll areas: no frame, no horizontal scrolling, and a thin
// vertical bar without arrows that does not crowd the sidebar's rows.
void styleScrollArea(QScrollArea& area);

} // namespace lorvo
