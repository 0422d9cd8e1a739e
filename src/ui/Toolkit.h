#pragma once

// The widget toolkit: retained widgets that draw themselves into surfaces in
// one pixel format, composed and fed pointer events by dialogs.

#include "ui/Painter.h"       // the shared looks: outlines, bevels, boxes, arrow
#include "ui/SystemFontDir.h" // where the system keeps a font file
#include "ui/Text.h"          // openFont, renderText, failure messages
#include "ui/WidgetSurface.h" // the widgets' pixel format and surface helpers

#include "ui/Dialog.h" // base of every container shown as a whole
#include "ui/Item.h"   // base of every widget

#include "ui/Button.h"          // push button with press/click/release callbacks
#include "ui/Checkbox.h"        // toggling button with a sunken box and tick
#include "ui/DlgDropDownList.h" // the pop-up list of a DropDownList
#include "ui/DropDownList.h"    // closed combo box that opens a pop-up
#include "ui/Frame.h"           // clips and translates child items
#include "ui/Listbox.h"         // rows of text, a press selects one
#include "ui/Scrollbar.h"       // value chosen by a dragged thumb
