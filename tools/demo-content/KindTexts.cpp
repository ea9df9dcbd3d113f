// What the bestiary and the lore pages say of each kind of the demo world,
// in English (the other languages carry it behind their mark).
#include <map>
#include <stdexcept>
#include <string>

#include "tools/demo-content/DemoInternal.h"

namespace demo {
namespace {

// clang-format off
const std::map<std::string, std::string>& Descriptions() {
  // Built on the first call and kept until the program ends, so later lookups pay only for the
  // search. The map orders its keys itself, which leaves the grouping below purely for the reader:
  // an entry can move between groups with no effect. Keys must be unique, because a repeated one
  // raises no error here; the map keeps a single text for it and the other is lost. The keys are
  // matched letter for letter, so "jester" and "jester_foe", or "scarecrow" and "scarecrow_foe",
  // are separate kinds that each need their own text.
  static const std::map<std::string, std::string> texts = {
      // The hero and the shrine soldiers.
      {"hero", "A knight of Ivrenhold who woke on the shore with no oath left to keep."},
      {"soldier", "A shrine soldier in red, sworn to a creed that no longer answers. It fights from habit."},
      {"guardian", "A soldier posted at a shrine's door. It lets no one by who has not claimed the place."},
      {"guardmage", "A shrine's watch-caster. It calls down bolts on anyone who comes armed to the altar."},
      {"horseman", "A rider of the shrine roads who lost his horse and kept his spurs."},
      {"knight", "Once the shore's champion, he swore to hold the arena until the tide came back. It never did."},
      {"knight_white", "A knight in whitened plate. The paint hides rust, and the rust hides older wounds."},
      {"ruinknight", "A knight who guarded the ruins so long that he forgot what stood there."},
      {"ruinaxe", "A ruin guard with a broad axe. It swings wide and slow, and never tires of swinging."},
      {"ruinghost", "The pale trace of someone who died in the ruins. It drifts through walls it once built."},
      {"horseknight", "A mounted knight whose charge clears a bridge in one pass."},
      {"nameless", "A fighter whose creed scratched out his name. He answers to nothing and stops for no one."},
      {"marauder", "A raider of the coast villages, quick with a hook and quicker to run."},
      {"pirate", "A sailor who took to the shore when his ship went down. He still walks as if the deck rolls."},
      {"gold_archer", "An archer in gilded mail, kept by a lord who likes to watch from the walls."},
      {"gaoler", "The keeper of a prison long since empty. He still walks his rounds with the keys."},
      {"cryptkeeper", "A stooped watcher of the burial vaults. It strikes at anyone who disturbs the dead."},
      {"inquisitor", "A zealot of a dark creed who questions with a blade and never waits for an answer."},
      {"war_priest", "A priest who carries the creed's rings into battle and burns them round himself."},
      {"cult", "A hooded cultist of the scythe. Its curses come before its blade."},
      {"deadjudge", "A magistrate who kept sentencing after the court fell. Every verdict is death."},
      {"deadlord", "The lord of the barrow, crowned in grave dirt, who commands what lies below."},
      {"lich", "A sorcerer who would not die and now cannot. Cold light burns where its eyes were."},
      {"sorceror", "A sorcerer of the old towers. Its bolts follow their mark around corners."},
      {"witch", "A hedge witch of the marsh who brews her poisons in stolen shrine bowls."},
      {"lakewitch", "She sings under the still water and pulls down whoever leans out to listen."},
      {"monsterwitch", "A witch who gave her shape away, piece by piece, for power."},
      {"alchemist", "A brewer of volatile draughts who throws the failed ones at strangers."},
      {"jester_foe", "A court fool with a knife up each sleeve. Its jokes end with someone bleeding."},
      {"scarecrow_foe", "A field guard of straw and sackcloth that moves when no one is watching."},
      // The dead and the cursed.
      {"zombie", "A corpse that rose with the tide. It shambles after the living, hungry and slow."},
      {"zombow", "A risen archer that still remembers how to draw a bow, if not why."},
      {"mummy", "A noble bound in resin and linen, woken by grave robbers and angry about it."},
      {"drowned", "A sailor the sea gave back. Water runs from its mouth when it moans."},
      {"broken", "A soldier broken on the wheel, walking on joints that bend the wrong way."},
      {"tortured", "A prisoner left too long in the gaol. Pain is all it has left to share."},
      {"skull", "A grinning skull that floats at head height and bites."},
      {"ghost", "A restless shade that passes through shields. Only blessed steel finds it."},
      {"wraith", "A shadow with a grudge, colder than the grave it left."},
      {"phantasm", "A shape of mist that wears the faces of the dead."},
      {"nightmare", "What the shore dreams of at night, given legs."},
      {"dread", "A hooded terror. Those who meet its gaze forget how to lift their swords."},
      {"stonesoul", "A soul trapped in a statue, moving one grinding step at a time."},
      // Beasts.
      {"bat", "A cave bat that swoops for the eyes. Alone a nuisance, in a swarm a danger."},
      {"veskbat", "A bat that feeds on vesk. Strike it down and it spills what it swallowed."},
      {"crow", "A carrion crow of the battlefields. It circles, then dives for the face."},
      {"hawk", "A hunting hawk gone wild, fast on the wing and sharp of talon."},
      {"birdy", "A small bright bird that follows travellers for crumbs."},
      {"butterfly", "A pale moth-winged thing that drifts over the marsh lights."},
      {"cat", "A shrine cat, grey and scarred. It tolerates visitors."},
      {"dog", "A stray war dog that lost its master and kept its teeth."},
      {"bull", "A black bull of the high pastures. It lowers its horns and charges without warning."},
      {"crab", "A shore crab the size of a shield, with a claw that snaps through mail."},
      {"angler", "A deep fish that hangs a lure of cold light before its jaws. Those who follow the light are not seen again."},
      {"piranha", "A river fish with too many teeth. Wading is unwise."},
      {"spider", "A cave spider that drops from the ceiling on its thread."},
      {"greenspider", "A marsh spider whose bite leaves the limbs green and numb."},
      {"poisonspin", "A spinning burr of spines that rolls along the cave floor, dripping venom."},
      {"eyescorpion", "A scorpion with an eye on its sting. It aims before it strikes."},
      {"eyeball", "A floating eye with no body to speak of. It watches, and what it watches burns."},
      {"blob", "A slow mound of jelly that hides in plain sight until something steps on it."},
      {"split", "An ooze that divides when struck. Cut it once and there are two."},
      {"gasbag", "A bloated floating thing full of foul air. Do not burst it close by."},
      {"gasface", "A face in a cloud of marsh gas that breathes sickness."},
      {"unicorn", "A white horse with a spiral horn, fiercer than any tale lets on."},
      {"littlecorn", "A unicorn foal, small and stubborn, with a horn already sharp."},
      {"tapunicorn", "A unicorn gone grey with age, its horn tapped and hollowed by the marsh folk."},
      {"hippogriff", "Half eagle, half horse. It strikes from above and lands hard."},
      {"headhorse", "A horse's skull on a body of rags and rope, bound to walk the old roads."},
      {"horsehead", "A war horse's head carved for a shrine gate. On some nights it wakes."},
      {"dragon", "A young dragon of the cliffs. Its fire is small yet, but its temper is not."},
      {"squiddragon", "A sea serpent with a squid's arms. It coils round a boat before it bites."},
      {"squidface", "A fisherman whose face the deep has taken for its own."},
      {"squidmimic", "It looks like a heap of nets until the nets reach back."},
      {"leviathan", "The great thing beneath the bay. Boats go round the place where it sleeps."},
      // Giants and stone.
      {"troll", "A hill troll that roars before it charges. Its hide turns most blades."},
      {"bluetroll", "A frost troll from the high passes, slower than its cousins and twice as hard to fell."},
      {"ogre", "A huge, hungry brute that swings a tree trunk for a club."},
      {"golem", "A shrine's stone guardian, still obeying a creed that no longer stands."},
      {"clay", "A figure of river clay shaped by a careless priest. It cracks, but keeps coming."},
      {"crusher", "A giant in iron with hammers for hands, made to break gates."},
      {"arms", "A tangle of arms from one body, each with its own mind and weapon."},
      {"fiend", "A horned thing from below the shrines. It laughs when struck."},
      {"imp", "A small winged devil that throws sparks and giggles."},
      {"betus", "A fat cave grub grown fat on vesk. It swallows what it cannot fight."},
      {"monster", "Something from the deep caves that has no name, because no one came back to give it one."},
      {"doll", "A child's doll of straw and cloth that walks by itself. It should not."},
      {"cloak", "An empty cloak that wraps round whoever passes and squeezes."},
      {"torturetree", "A dead tree hung with chains, whose branches reach for the living."},
      {"cutqueen", "The queen of a fallen court, who cut away everyone who failed her."},
      {"hangman", "The executioner of the hanging hill, still waiting for one more sentence."},
      {"hanged_drifter", "A hanged man who never came down. When the living pass, his rope drifts after them."},
      // Things that are no beasts: chests, switches and traps.
      {"chest", "A chest bound in iron. Whatever is inside has waited for someone."},
      {"sack", "A travelling pack left behind by someone in a hurry."},
      {"switch", "A lever in the wall. Something nearby moves when it is pulled."},
      {"obelisk", "A standing stone carved with a creed's sign. Strike it and the way opens."},
      {"tripwire", "A cord stretched low across the way. Mind your feet."},
      {"stonetrip", "A loose stone in the floor that clicks when stepped on."},
      {"xbowtrap", "A crossbow hidden in the wall, loaded and waiting for a step on the wrong stone."},
      {"ropetrap", "A noose and a counterweight, set to snatch the careless off their feet."},
      {"raketrap", "Iron rakes that spring from the floor when weight lands on them."},
      {"flamejet", "A vent in the stone that breathes fire at a steady beat."},
      {"littrap", "A trap of oil and flint that sets the floor alight."},
      {"bouldertrap", "A boulder held by a rotten rope above the path."},
      {"poisonrock", "A rock that weeps green venom into the air around it."},
      // The shrine workers.
      {"priest", "A priest of a shrine's creed. For an offering he blesses and heals."},
      {"priest_dark", "A priest of a dark creed, gloved in black. His blessings come at a price."},
      {"merchant", "A shrine's merchant. She trades in flasks and gear, and never asks where vesk came from."},
      {"smith", "A shrine's smith, who mends and sharpens for a fair price."},
      {"mage", "A shrine's mage in a blue robe, who teaches spells to those who can pay."},
      {"chemist", "A shrine's chemist, who brews oils and draughts to order."},
      {"guide", "A guide who knows the roads between shrines and rides ahead to wait."},
      {"leader", "The captain of a shrine's guard, who leads the soldiers hired for its walls."},
      {"sellsword", "A fighter for hire. Pay him and he fights beside you until the coin runs out."},
      {"pilgrim", "A pilgrim in a cleric's robe, walking from shrine to shrine to pray at each."},
      // The people of the story.
      {"masterless", "A fighter without a lord, resting by the road. He trusts no one who wears a creed."},
      {"nomad", "A wanderer of the dunes who trades stories for water."},
      {"wisewoman", "An old woman who reads the tides and knows more than she says."},
      {"jester", "A fool without a court, who still tells jokes to the empty hall."},
      {"despondent", "A villager sitting by the road who has given up on going home."},
      {"oldman", "An old man who has sat by the shore since before the tide went out."},
      {"oldgreg", "Old Greg, who fishes where there are no fish and swears they bite."},
      {"memories", "A figure the hero almost knows, from a time before the shore."},
      {"zenfern", "A quiet hermit of the fern groves who speaks only in riddles."},
      {"choppy", "A woodcutter with a blunt axe and sharp opinions."},
      {"shellshop", "A trader who sells shells, and sometimes what lives in them."},
      {"catmerch", "A merchant who travels with many cats and sells whatever they bring her."},
      {"scarecrow", "A scarecrow in a field of stones. Some say it nods to travellers."},
      {"shipcaptain", "The captain of a ship with no sea, waiting for the tide to come back."},
      {"boatman", "The ferryman of the west bank. He takes any passenger who can pay."},
      {"rightboatman", "The ferryman of the east bank, who never crosses to the other side."},
      {"domefriend", "A scholar living under the broken dome, counting the stars through the cracks."},
      {"swampfriend", "A marsh dweller who knows the safe paths through the mire."},
      {"treelady", "A woman who lives in the hollow of a great tree and speaks for it."},
      {"dark_gatekeeper", "The keeper of the black gate. He asks each traveller the same question."},
      {"princess", "A princess of a kingdom that drowned, who still wears its crown."},
      {"princess_maid", "The princess's maid, loyal when no one else stayed."},
  };
  // Handing out a reference is sound because the map is static: it outlives the call, and no copy
  // of the whole table is made. It is const, so callers can read the texts but not add or change
  // one; a new text has to go into the list above.
  return texts;
}
// clang-format on

}  // namespace

// Looks the name up in the table that Descriptions keeps and returns its text as a separate
// string, which the caller may change or extend without touching the table. The match is exact,
// with no default and no shortening of the name: "bat" gives the cave bat's text, while "Bat" or
// "bat_big" throws std::logic_error. A caller that passes a kind's name must therefore have an
// entry for it here, and renaming a kind means renaming its key as well.
std::string KindDescription(const std::string& name) {
  // Bound as a reference on purpose: plain `auto` would copy every entry of the map on each call.
  // The first call to get here also builds the table.
  const auto& texts = Descriptions();
  // Uses find rather than operator[], which doesn't compile on a const map and on a mutable one
  // would quietly insert an empty text for an unknown name. The iterator exists only inside this
  // `if`, so it can't be used by mistake after a failed search. The test is for the key alone: an
  // entry whose text was left empty would count as found and come back as an empty string.
  if (auto it = texts.find(name); it != texts.end()) return it->second;
  // Reached only when the name has no key. A gap in the table thus surfaces as an exception naming
  // the kind, instead of as a blank page: for "bat_big" the message reads monster kind "bat_big"
  // has no description. The wording says monster for whatever was asked, though the table also
  // covers chests, traps, shrine workers and the people of the story. Since std::logic_error
  // derives from std::exception, a general handler can print this message through what(); code
  // that catches only std::runtime_error won't see it.
  throw std::logic_error("monster kind \"" + name + "\" has no description");
}

}  // namespace demo
