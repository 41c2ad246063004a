// ANSI pictures made by the build: the house pictures drawn from the plans, and screens drawn
// from art templates (the opening screens and the frame of the alibi table). Pictures position
// the cursor row by row and write only their own cells, so the panel beside the map survives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "daily/house_plan.h"

namespace quill {

/// The house picture: rows 1-21, columns 1-55, walls in double lines of code page 437, doors as
/// gaps, room names on the floors where they fit.
std::string RenderHousePicture(const HousePlan& plan);

/// A room's name as it is written on its floor, one string per row: the words in as few lines as
/// the room's width allows; else with the words wider than the room broken where `marked` (the
/// name with the plan's "|" marks; "" for none) allows, each part but the last ending in "-";
/// else, in a room too narrow for that, down the room a letter to a row with a blank row between
/// the words. None when the name fits none of these ways.
std::vector<std::string> RoomLabelLines(const Room& room, std::string_view marked = {});
std::vector<std::string> RoomLabelLines(const PlanRoom& entry);

/// The plan a caller reads to find the rooms: the house as the picture draws it with every room
/// labelled, by its name where it fits, else by a number; beside it the house's name and the key
/// to the numbers, below it an arrow to the front door. Rows 1-22, no colour left on. Returns ""
/// and the page, or why the plan does not fit the page.
std::string RenderHousePlanPage(const HousePlan& plan, std::string& page);

/// The code page 437 character that the picture shows for a wall, chosen by which neighbours
/// are walls too (up 1, down 2, right 4, left 8).
unsigned char WallGlyph(int neighbours);

/// Screen template (text):
///   size: <columns> <rows>            the area drawn, from row 1, column 1
///   colour: <fore> <back>             colour of cells nothing else paints
///   glyph: <char> <code> [fore back]  the character <char> of the art stands for code page 437
///                                     <code>, in its own colours when they are given
///   paint: <fore> <back> <x1> <y1> <x2> <y2>   colours of a block of cells (inclusive), later
///                                     paints over earlier ones
///   art:                              then the rows of the picture (shorter rows end in blanks)
///   end
/// Lines starting with ";" are comments. Returns "" and the picture, or a fault.
std::string RenderScreenTemplate(const std::string& templateText, std::string& picture);

}  // namespace quill
