/*
 * Holds two constant tables of rival names, each built on its first call and then handed out by
 * const reference. RandomAINameManager's state copies them when it is created and again on Reset,
 * so adding, clearing or shuffling names works on the copies and the tables keep their order.
 * Until a shuffle, names are dealt in that order, so moving an entry here changes which rivals
 * appear first.
 */
#include "kits/tournaments/RandomAINameManager.h"

// The built-in rival names. The main list holds Latin given names and given names written in
// Chinese characters, Japanese hiragana and Korean hangul, some of them twice; the restricted
// list holds Latin letters only, with a few short handles.

namespace TQGameplay {

// Length and order both count when this list is edited. Shuffle makes one draw fewer than the list
// has names, and ShuffleList shuffles this list before the restricted one from the same random
// stream. A name added here therefore shifts the draws that the restricted list gets, and a known
// seed can give a different order for both lists.
const std::vector<std::string>& RandomAINameManager::BuiltInNames() {
  // Keep the comma between entries: adjacent string literals merge, so "Aiden" "Alex" without one
  // would still compile, as the single name "AidenAlex", and each later name would move down by
  // one index. Entries are byte strings, so size() is not a count of characters for the Chinese,
  // Japanese and Korean names: in UTF-8 "小伟" is two characters and six bytes. Cutting such a name
  // at a byte position can split a character.
  static const std::vector<std::string> names{
    "Aiden", "Alex", "Alexander", "Andrew", "Angel", "Aaron", "Abigail", "Adam", "Adrian", "Aisha", "Alan",
    "Albert", "Alice", "Alicia", "Alina", "Allison", "Amber", "Amelia", "Amir", "Amy", "Ana", "Andrea",
    "Angela", "Anna", "Anthony", "Antonio", "Ariana", "Arthur", "Ashley", "Aubrey", "Audrey", "Austin",
    "Ava", "Bailey", "Barbara", "Beatrice", "Bella", "Ben", "Benjamin", "Bianca", "Blake", "Boris",
    "Brandon", "Brian", "Brooke", "Bruno", "Caleb", "Camila", "Carl", "Carla", "Carlos", "Caroline",
    "Carter", "Casey", "Cecilia", "Charles", "Charlie", "Chloe", "Chris", "Christian", "Claire", "Clara",
    "Colin", "Connor", "Cooper", "Daisy", "Daniel", "Daniela", "Dante", "David", "Dean", "Delia", "Dennis",
    "Diana", "Diego", "Dominic", "Dylan", "Edgar", "Eduardo", "Edward", "Elena", "Eli", "Elias", "Elijah",
    "Elise", "Ella", "Ellie", "Emil", "Emily", "Emma", "Eric", "Erik", "Ethan", "Eva", "Evan", "Evelyn",
    "Ezra", "Fabian", "Faith", "Felix", "Fernando", "Fiona", "Finn", "Florian", "Frank", "Freya", "Gabriel",
    "Gavin", "George", "Gianna", "Grace", "Hailey", "Hana", "Hannah", "Harper", "Harry", "Hazel", "Hector",
    "Helen", "Henry", "Hugo", "Ian", "Igor", "Isaac", "Isabel", "Isabella", "Ivan", "Ivy", "Jack", "Jacob",
    "Jade", "James", "Jasmine", "Jason", "Javier", "Jayden", "Jenna", "Jennifer", "Jesse", "Joanna", "Joel",
    "John", "Jonah", "Jordan", "Jose", "Joseph", "Joshua", "Julia", "Julian", "Juliet", "Justin", "Kai",
    "Karen", "Karim", "Kate", "Katie", "Kayla", "Kevin", "Kian", "Kyle", "Laila", "Lara", "Laura", "Layla",
    "Leah", "Leo", "Leon", "Liam", "Lily", "Lina", "Linda", "Logan", "Lorenzo", "Lucas", "Lucia", "Lucy",
    "Luis", "Luka", "Luna", "Lydia", "Maddox", "Madison", "Maisie", "Malik", "Marco", "Marcus", "Maria",
    "Mark", "Marta", "Martin", "Mason", "Mateo", "Matilda", "Matthew", "Max", "Maya", "Mia", "Michael",
    "Miguel", "Mila", "小伟", "芳然", "小娜", "敏然", "小静", "丽然", "小强", "磊然", "小洋", "艳然", "小勇", "军然", "小杰", "娟然",
    "小涛", "明然", "小超", "秀英", "小霞", "平然", "小刚", "桂英", "浩然", "子轩", "雨涵", "欣怡", "梓涵", "思远", "宇航", "佳怡", "晨曦",
    "一鸣", "嘉怡", "俊杰", "文博", "雅静", "天佑", "若曦", "志强", "美玲", "はると", "Milan", "Miles", "Mira", "Nadia", "Naomi",
    "Natalie", "Nathan", "Neil", "Nico", "Nina", "Noah", "Nora", "Olga", "Oliver", "Olivia", "Omar", "Oscar",
    "Owen", "Pablo", "Paige", "Paolo", "Paula", "Pedro", "Peter", "Petra", "Philip", "Piper", "Quinn",
    "Rachel", "Rafael", "Ravi", "Rebecca", "Reuben", "Riley", "Rita", "Robert", "Roman", "Rosa", "Ruby",
    "Ryan", "Sadie", "Samuel", "Sara", "Sarah", "Scarlett", "Sean", "Sebastian", "Selena", "Seth", "Sienna",
    "Simon", "Sofia", "Sophie", "Stella", "Stefan", "Steven", "Tara", "Teresa", "Theo", "Thomas", "Timothy",
    "Tobias", "Tom", "Tyler", "Uma", "Valentina", "Victor", "Victoria", "Vincent", "Violet", "Wade",
    "Walter", "Wesley", "William", "Willow", "Wyatt", "Xavier", "Yara", "Yusuf", "Zachary", "Zara", "Zoe",
    "Abel", "Agnes", "Aldo", "Ali", "Anya", "Axel", "Bea", "Cara", "Cole", "Dara", "Elio", "Enzo", "Ezio",
    "Gia", "Ines", "Ira", "Jude", "Kira", "Lev", "Mae", "Nils", "Noa", "そうた", "ゆうと", "れん", "みなと", "ひなた",
    "さくら", "ゆい", "あおい", "ひまり", "めい", "りん", "ことは", "ゆな", "はな", "あかり", "つむぎ", "ほのか", "かいと", "ゆうま", "민준", "서준",
    "도윤", "예준", "시우", "하준", "지호", "주원", "서연", "서윤", "지우", "하은", "민서", "지민", "수아", "하윤", "윤서", "채원", "지아",
    "예은", "다은", "은우", "Aaron", "Aisha", "Alicia", "Amelia", "Andrea", "Antonio", "Aubrey", "Bailey", "Ben",
    "Boris", "Bruno", "Carla", "Casey", "Chloe", "Clara", "Daisy", "David", "Diana", "Edgar", "Eli", "Ella",
    "Emma", "Eva", "Fabian", "Fiona", "Freya", "Gianna", "Hannah", "Hector", "Ian", "Isabella", "Jacob",
    "Jason", "Jennifer", "John", "Joseph", "Juliet", "Karim", "Kevin", "Lara", "Leo", "Lina", "Lucas",
    "Luka", "Madison", "Marcus", "Martin", "Matthew", "Michael", "Miles", "Natalie", "Nina", "Oliver",
    "Owen", "Paula", "Philip", "Rafael", "Riley", "Rosa", "Samuel", "Sean", "Sienna", "Stella", "Teresa",
    "Tobias", "Valentina", "Violet", "William", "Yara"};
  // Repeated names are separate entries to the cursor and to Shuffle. "Aaron" stands at index 5
  // and again near the end, so one full pass deals it twice, and a shuffle may put the two side by
  // side. A caller that needs distinct rivals has to compare the names itself.
  return names;
}

// The first 90 entries, up to "Emma", match the main list, and index 90 is where they part: "Eric"
// there, "Aditya" here. With the shared cursor at 5, either list gives "Aaron" as long as neither
// has been changed. The cursor then stands at 6, so a following draw from the other list gives
// "Abigail" and not the same name again.
const std::vector<std::string>& RandomAINameManager::BuiltInRestrictedNames() {
  // All entries are ASCII, so here one byte is one character. The handles also use digits, spaces,
  // dots and commas, as in "Ace99", "Mr. T" and "Sam, Jr.", so a space or a comma cannot serve as
  // a separator when these names are joined into one string. Lengths go down to a single letter,
  // "Q".
  static const std::vector<std::string> names{
    "Aiden", "Alex", "Alexander", "Andrew", "Angel", "Aaron", "Abigail", "Adam", "Adrian", "Aisha", "Alan",
    "Albert", "Alice", "Alicia", "Alina", "Allison", "Amber", "Amelia", "Amir", "Amy", "Ana", "Andrea",
    "Angela", "Anna", "Anthony", "Antonio", "Ariana", "Arthur", "Ashley", "Aubrey", "Audrey", "Austin",
    "Ava", "Bailey", "Barbara", "Beatrice", "Bella", "Ben", "Benjamin", "Bianca", "Blake", "Boris",
    "Brandon", "Brian", "Brooke", "Bruno", "Caleb", "Camila", "Carl", "Carla", "Carlos", "Caroline",
    "Carter", "Casey", "Cecilia", "Charles", "Charlie", "Chloe", "Chris", "Christian", "Claire", "Clara",
    "Colin", "Connor", "Cooper", "Daisy", "Daniel", "Daniela", "Dante", "David", "Dean", "Delia", "Dennis",
    "Diana", "Diego", "Dominic", "Dylan", "Edgar", "Eduardo", "Edward", "Elena", "Eli", "Elias", "Elijah",
    "Elise", "Ella", "Ellie", "Emil", "Emily", "Emma", "Aditya", "Ahmed", "Alfie", "Alma", "Amara", "Ansel",
    "Archie", "Arlo", "Astrid", "Basil", "Bodhi", "Bram", "Cassius", "Cian", "Cora", "Dax", "Declan", "Edie",
    "Effie", "Elsa", "Emrys", "Esme", "Fern", "Flynn", "Gideon", "Greta", "Hamish", "Harlow", "Idris",
    "Iris", "Isla", "Jasper", "Joss", "Juno", "Kasper", "Keira", "Lars", "Lennox", "Lottie", "Mabel",
    "Magnus", "Marlow", "Milo", "Nell", "Nova", "Odin", "Orla", "Otis", "Pippa", "Rowan", "Rufus", "Sage",
    "Silas", "Soren", "Tilly", "Viggo", "Wren", "Yosef", "Zeke", "Anouk", "Bastian", "Calla", "Dorian",
    "Elodie", "Fleur", "Gustav", "Hugh", "Ingrid", "Jonas", "Kenzo", "Linnea", "Mateus", "Nadine", "Osric",
    "Priya", "Quentin", "Sylvie", "Eric", "Erik", "Ethan", "Eva", "Evan", "Evelyn", "Ezra", "Fabian",
    "Faith", "Felix", "Fernando", "Fiona", "Finn", "Florian", "Frank", "Freya", "Gabriel", "Gavin", "George",
    "Gianna", "Grace", "Hailey", "Hana", "Hannah", "Harper", "Harry", "Hazel", "Hector", "Helen", "Henry",
    "Hugo", "Ian", "Igor", "Isaac", "Isabel", "Isabella", "Ivan", "Ivy", "Jack", "Jacob", "Jade", "James",
    "Jasmine", "Jason", "Javier", "Jayden", "Jenna", "Jennifer", "Jesse", "Joanna", "Joel", "John", "Jonah",
    "Jordan", "Jose", "Joseph", "Joshua", "Julia", "Julian", "Juliet", "Justin", "Kai", "Karen", "Karim",
    "Kate", "Katie", "Kayla", "Kevin", "Kian", "Kyle", "Laila", "Lara", "Laura", "Layla", "Leah", "Leo",
    "Leon", "Liam", "Lily", "Lina", "Linda", "Andrew", "J.J.", "Mr. T", "Ace99", "K2", "DJ", "Bo 3", "Max.P",
    "R2", "Sam, Jr.", "T.K.", "Zed7", "Ly.", "Kit 1", "Dee Dee", "Jo.B", "A.J.", "Nix8", "O.K.", "Vic, Sr.",
    "M.", "Lu 4", "Q"};
  // This list is shorter than the main one, which matters for the shared cursor. After 300 names
  // dealt from the unchanged main list the cursor lies past the end here, and the next restricted
  // draw starts again at "Aiden".
  return names;
}

}  // namespace TQGameplay
