/*
 * Holds a fixed table of operator type codes with their user-guide wording, and looks a code up in
 * it. OperatorSummary walks the table from the top and returns the text of the first entry whose
 * code matches, or null when the walk ends without one. The table is built at compile time and
 * nothing changes it, so lookups need no set-up, no lock and no particular order of calls.
 */
#include "app/OperatorSummaries.h"

#include <iterator>

namespace {
// One row of the table: a code and the wording for it. The rows stand in ascending order of code,
// which helps a reader find one, but the lookup does not rely on it, so a new row works wherever
// it is put. Two rows with the same code would compile, and the later one would never be returned.
struct Summary
{
    // The key, compared for exact equality. The codes have gaps, for instance between 8217 and
    // 8219, so a code cannot serve as an index into the table, and a value that lies between two
    // listed codes is not necessarily listed itself.
    int typeCode;
    // Points to a string literal, which lasts as long as the program and is not to be freed or
    // written to. Long texts are split into adjacent literals that the compiler joins with nothing
    // between them, so each piece ends with the space that separates it from the next; dropping
    // that space would run two words together. The limits quoted in the wording, such as 21 curve
    // points for 8241 or two to six inputs for 8272, are plain prose: nothing here ties them to
    // the operators, so a changed limit needs its text changed by hand. Some texts also lean on
    // another row.
    const char* text;
};

// In the guide's own words: what the operator gives the schema, not how its block computes it.
constexpr Summary kSummaries[] = {
    {8194,
     "Watches up to five digital signals while a simulation runs: it shows the first one's state on the "
     "schema and draws every input in its graph window, which can also stream the samples to a file."},
    {8195, "Watches up to five analog signals while a simulation runs: it shows the first one's value on the "
           "schema and draws every input in its graph window, which can also stream the samples to a file."},
    {8196, "An adjustable analog value. With a front panel access level it appears in the controller's SET "
           "menu, where it can be changed within its limits; it can also be published on a network."},
    {8197, "An adjustable on/off value. With a front panel access level it appears in the controller's SET "
           "menu; it can also be published on a network."},
    {8208, "Brings the value measured at one of the controller's analog input terminals into the schema."},
    {8209, "Drives one of the controller's analog output terminals with the value on its input."},
    {8210, "Brings the state of one of the controller's digital input terminals into the schema."},
    {8211, "Brings the state of one of the controller's universal input terminals, used as a digital input, "
           "into the schema."},
    {8212, "Switches one of the controller's digital output terminals with the state on its input."},
    {8213, "Switches one of the controller's relays with the state on its input."},
    {8214, "An auto/manual station: in auto it passes its input to its output; in manual the output is set "
           "by hand from the controller's A/M menu. A second output tells which mode it is in."},
    {8215, "Shows a value as one of the front panel's bargraphs, scaled between its zero and span; an "
           "optional input moves the bar's reference and another makes it blink."},
    {8216, "Shows a value on one of the front panel's numeric displays; an optional input makes it blink."},
    {8217, "Queues a message on one of the front panel's text lines while its enable input is on; the "
           "message can carry the number on its second input."},
    {8219, "Gives the time the last controller scan took, in seconds."},
    {8220, "Gives the number of times the controller has restarted."},
    {8224, "A PID controller: it drives its output so that the process value (PV) follows the set point "
           "(SP), with the gain, rate time and reset time taken from its inputs. Its A/M output tells "
           "whether it is in auto or manual."},
    {8225, "A PI controller: like the PID controller without the rate (derivative) action, so its rate-time "
           "input is hidden."},
    {8226, "A PD controller: like the PID controller without the reset (integral) action, so its reset-time "
           "input is hidden."},
    {8227, "Shapes its input with a lead and a lag time and a gain, all taken from its inputs; a digital "
           "input enables it."},
    {8228, "A set point that can be adjusted from the controller's SET menu and that follows the value on "
           "its first input while its track command is on."},
    {8229, "A PID controller whose reset action works on an external feedback signal instead of its own "
           "output; a track command makes the output follow that feedback."},
    {8240, "Converts a signal to other units: it multiplies it, adds an offset and keeps the result "
           "between a minimum and a maximum."},
    {8241, "Maps its input through a curve of up to 21 points, interpolating in straight lines between "
           "them."},
    {8242, "Gives the average of its input over the last samples (the number of samples is a property)."},
    {8243, "Follows its input while the hold command is off, and holds the last value while it is on."},
    {8244, "Keeps its input between a low and a high limit, taken from the optional limit inputs or, when "
           "these are not wired, from its properties."},
    {8245, "Lets its output follow the input no faster than a rise rate and a fall rate per second, taken "
           "from the optional inputs or from its properties."},
    {8246, "Adds a fixed amount (the bias) to its input."},
    {8247, "Multiplies its input by a fixed gain."},
    {8256, "Turns on its output when the input reaches the high alarm limit or falls to the low alarm limit, "
           "after the alarm delay."},
    {8257, "Turns on its output when its two inputs are equal within the dead band."},
    {8258, "Turns on its output when its two inputs differ by at least the dead band."},
    {8259, "Turns on its output when the first input is greater than the second; the dead band keeps it "
           "from chattering."},
    {8260, "Turns on its output when the first input is greater than or equal to the second; the dead band "
           "keeps it from chattering."},
    {8261, "Turns on its output when the first input is less than the second; the dead band keeps it from "
           "chattering."},
    {8262, "Turns on its output when the first input is less than or equal to the second; the dead band "
           "keeps it from chattering."},
    {8263, "Turns on its output when the input reaches the high threshold and off again when it falls to "
           "the low threshold; between the two it keeps its state."},
    {8272, "Adds its inputs (two to six)."},
    {8273, "Subtracts the other inputs from the first one."},
    {8274, "Multiplies its inputs (two to six)."},
    {8275, "Divides the first input by the second."},
    {8276, "Raises the first input to the power of the second."},
    {8277, "Gives e raised to the power of its input."},
    {8278, "Gives the natural logarithm of its input."},
    {8279, "Gives the absolute value of its input."},
    {8288, "Is on when all of its inputs (two to six) are on."},
    {8289, "Is on when any of its inputs (two to six) is on."},
    {8290, "Is off when all of its inputs (two to six) are on, and on otherwise."},
    {8291, "Is on only when all of its inputs (two to six) are off."},
    {8292, "Is on when exactly one of its two inputs is on."},
    {8293, "Is on when its two inputs are both on or both off."},
    {8294, "Inverts its input."},
    {8295, "A flip-flop: the set input turns its output on and the reset input turns it off; between them "
           "it keeps its state, and with both on it toggles on every scan."},
    {8304, "Gives its input back a number of loop times later. It is also how a feedback path is closed "
           "in a schema."},
    {8305, "Sends its data input to one of eight outputs, chosen by three select inputs; the other outputs "
           "are off."},
    {8306, "Passes one of up to eight data inputs to its output, chosen by three select inputs."},
    {8307, "Plays a profile of up to eleven time and value points while its run input is on, and reports "
           "when the profile has finished; an optional input chooses where in the profile it starts."},
    {8308, "Gives the lowest or the highest of its inputs (two to six)."},
    {8309, "Turns on its output a set time (from its duration input) after the start input came on, and "
           "keeps it on until the reset input."},
    {8310, "Turns on its output while the magnitude of its input reaches the conversion limit."},
    {8311, "Passes its analog input through unchanged."},
    {8312, "Scales its input between a minimum and a maximum to a number from 0 to 255 and gives its eight "
           "bits on eight outputs."},
    {8313, "Builds a number from 0 to 255 from its eight bit inputs and scales it between a minimum and a "
           "maximum."},
    {8314, "Passes input A or input B to its output, chosen by its select input."},
    {8315, "Gives a pulse train whose period and duty cycle come from its inputs; a restart input begins a "
           "new period."},
    {8316, "Gives a one-scan pulse on every change of its input, rising or falling."},
    {8320, "Counts the pulses on its clock input up or down between its limits and gives the count as "
           "eight bits; the reset input sets it back to the minimum."},
    {8336, "Publishes an analog signal of this schema on a controller network, so that receivers in the "
           "schemas of other stations can use it."},
    {8337, "Publishes a digital signal of this schema on a controller network, so that receivers in the "
           "schemas of other stations can use it."},
    {8338, "Receives an analog signal that another station broadcasts on the network; a flag output comes "
           "on when nothing arrived within the maximum dead time."},
    {8339, "Receives a digital signal that another station broadcasts on the network; a flag output comes "
           "on when nothing arrived within the maximum dead time."},
    {8340, "Follows an A/M station of another station on the network and can switch and adjust it from "
           "this station's front panel."},
    {8341, "Follows an analog constant of another station on the network and can adjust it from this "
           "station's front panel."},
    {8342, "Follows a digital constant of another station on the network and can adjust it from this "
           "station's front panel."},
    {8343, "Publishes an analog value and a digital flag together in one network word."},
    {8344, "Receives a mixed broadcast: the analog value and the digital flag sent together, and a flag "
           "that comes on when nothing arrived within the maximum dead time."},
    {8352, "Makes the controller record an event, under the operator's name, when its input turns on."},
    {8448, "A test source for simulation: gives its amplitude for one instant, at the activation time, and "
           "0 otherwise."},
    {8449, "A test source for simulation: gives 0 until the activation time and its amplitude from then "
           "on."},
    {8450, "A test source for simulation: gives 0 until the activation time and then rises at a steady "
           "rate."},
    {8451, "A test source for simulation: a sine wave of a given amplitude and frequency."},
    {8452, "A test source for simulation: a cosine wave of a given amplitude and frequency."},
    {8453, "A test source for simulation: random values spread evenly between a minimum and a maximum."},
    {8454, "A test source for simulation: random values with a normal (Gaussian) spread."},
    {8704, "Drives the controller's sound signal from its digital input (a simulation makes no sound)."},
};
} // namespace

// The returned pointer refers to the table's own literal, so a caller may keep it without copying
// and must not release it. Repeated calls with one code return the same pointer. The caller has to
// test for null before using the result as a string, since building a std::string from a null
// pointer is undefined.
const char* OperatorSummary(int typeCode)
{
    // A plain linear search: code 8196 fails against 8194 and 8195 and returns at the third row,
    // while 8704, the last row, is reached only after all the others. The cost grows with the
    // table, which stays small enough for this to be simple and cheap. A binary search would make
    // the order of the rows a requirement.
    for (const Summary& s : kSummaries)
        if (s.typeCode == typeCode)
            return s.text;
    // Reached only when no row matched, for example with 8218, 0 or a negative number. Null keeps
    // "no words for this code" distinct from an empty text, so a code left out of the table can be
    // told apart by the caller.
    return nullptr;
}
