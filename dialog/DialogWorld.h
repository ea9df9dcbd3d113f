#pragma once
// The dialog/ part of the world (conversations, prompts and messages): a new game or a load
// puts every member back to its default. The world/ folder holds it.
struct DialogWorld {};
