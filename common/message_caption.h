#pragma once

// "Сообщение" ("message") in Windows-1251, handed to the box as these bytes in
// every code page.
extern const char MessageCaption[10];
