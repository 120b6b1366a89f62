// The character sheet, shown from the main menu and from the world.
#pragma once

// Every attribute of the current character and everything it carries.
void ShowCharacterSheet();
