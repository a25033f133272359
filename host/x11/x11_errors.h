#pragma once

// What the box does with the server's errors and with the loss of the
// connection: installed before the connection is made, so that the questions
// asked on its thread come under them too.
void CatchServerErrors();

// Whether the server refused a request the box needs: the box gives up
// without an answer.
bool RequestFailed();
