// For the tests' headless session only: the shell's Eval method works in unsafe mode alone, and through it
// the tests read what the shell shows (its dialogs, the top bar). Never installed with the program.
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

export default class TestShellEval extends Extension {
    enable() {
        global.context.unsafe_mode = true;
    }

    disable() {
        global.context.unsafe_mode = false;
    }
}
