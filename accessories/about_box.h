// The About box: dialog 401, closed by its first two items.
#pragma once

struct DlogRecord;

// Shows the box centred until item 1 or 2 (or Return, Escape) closes it.
void ShowAboutBox(DlogRecord* aboutDialog);
