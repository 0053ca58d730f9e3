// The level catalogue against a hand-made table of every level number from
// -1 to 221: each row gives a level as its designers wrote it down (theme,
// bounds, counts, edges, positions, roster, extras); the test expects every
// member of the built record from it, on an iPhone and on another device,
// with the debug recording switch off and on.
//
// Row: level|theme|left|right|min-max (auto: derived; 0-0 kept)|edges
// (left/right, - none)|positions|roster|extras. A position is its id, *n for
// a capacity of its own, x or x,y where the designers fixed its point, "with
// n" for its options and [i,j] for the roster members it may release. A
// roster member is its kind, with (skill/evade/armour[/zombie level]) when it
// has traits. "=197" marks a number that plays the first tutorial level.

#include "game/core/shell/Device.h"
#include "game/core/shell/DebugVariables.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Turns a text table into Row values and holds the records of LevelInfo::build against them, field
// by field. catalogue() parses the rows and fills in the fallback numbers, and expectRow works out
// what a row implies, such as zombie counts and the ship's entry height, before comparing. The
// remaining tests use literal numbers for special levels, and cover the switch to the live device,
// installed records and bare defaults. DebugVariables and installed records outlive a test, so
// whatever a test changes there has to be put back.
const char* const kCatalogue = R"(
-1|=197
0|=197
1|=197
2|swamp|-1600|1730|3-5|-|5702 -231; 5701 607|-|-
3|swamp|-1330|1300|2-3|-|5703|-|-
4|swamp|-1000|1950|3-4|-|5701; 5701|-|-
5|swamp|-1760|2100|5-8|-|5702 -932; 5702 -140,125; 5701 579|-|fixedSwampTreeSpacing
6|swamp|-1350|1950|3-4|-|5701; 5700; 5700|-|fixedSwampTreeSpacing
7|swamp|-1580|2450|5-9|0/125|5701; 5703 with 1; 5702|-|fixedSwampTreeSpacing
8|swamp|-2500|2500|6-12|125/125|5702 -1227,125; 5701 -7; 5702 654; 5703 1293,125 with 1|-|fixedSwampTreeSpacing, shipEntryHeight +100
9|swamp|-2250|2500|7-11|-|5702; 5700; 5703; 5701; 5700|-|-
10|swamp|-2240|2500|5-9|-|5702; 5703 with 1; 5701|-|fixedSwampTreeSpacing
11|swamp|-2390|2500|4-9|-|5702; 5701; 5703 with 1|-|fixedSwampTreeSpacing
12|swamp|-2500|2500|8-15|0/125|5703 with 1; 5703; 5702; 5703|-|fixedSwampTreeSpacing
13|swamp|-1830|2400|4-7|-|5701; 5700; 5702; 5701|-|fixedSwampTreeSpacing
14|swamp|-2130|2220|5-7|-|5703; 5701; 5702|-|fixedSwampTreeSpacing
15|swamp|-2250|2250|5-8|0/125|5703; 5703; 5701|-|fixedSwampTreeSpacing
16|swamp|-1970|2190|5-6|-|5703; 5701; 5701|-|fixedSwampTreeSpacing
17|swamp|-2130|2180|6-8|125/0|5703 with 1; 5702; 5701|-|fixedSwampTreeSpacing, shipEntryHeight +100
18|swamp|-2070|2150|7-8|-|5702; 5703; 5703|-|-
19|swamp|-2150|2220|5-7|-|5702; 5701; 5702|-|fixedSwampTreeSpacing
20|swamp|-1970|2180|5-7|125/0|5703; 5701; 5701|-|fixedSwampTreeSpacing, shipEntryHeight +100
21|swamp|-2150|2180|6-8|-|5701; 5703; 5702|-|fixedSwampTreeSpacing
22|swamp|-1630|2150|5-8|-|5703; 5701; 5702|-|fixedSwampTreeSpacing
23|swamp|-2500|2250|7-12|-|5703 with 1; 5702; 5701; 5703|-|fixedSwampTreeSpacing
24|swamp|-2300|2240|4-7|-|5702; 5701; 5703|-|-
25|=197
26|swamp|-1950|1940|4-7|-|5702; 5702; 5701|-|-
27|swamp|-2250|2050|5-8|0/125|5702*2 [0]|15|-
28|swamp|-1700|2050|5-8|0/125|5701 900,125 [0,1]; 5701 100,125 [2,3]|20(1/0/0) 15(0/0/1) 18(2/0/0) 12|shipEntryHeight +100, shipEntryX 1600
29|beach|-1300|2000|auto|-|5703 with 1 [0,1]|22 26|-
30|beach|-2070|2130|auto|-|5700 -1600 [0]; 5700 -1500 [1]|23(8/4/0) 26(0/4/0)|lowFloor
31|beach|-1450|2450|auto|-|5702 [0,1]|24(4/5/0) 22|shipEntryX 2000
32|swamp|-1100|1100|auto|-|5701 1600|15|-
33|=197
34|beach|-2400|2400|3-7|0/100|5702; 5707; 5701; 5703 with 1|-|-
35|beach|-2070|2210|4-9|-|5701; 5702; 5703 with 1|-|lowFloor
36|beach|-2070|2470|4-8|100/0|5702; 5701; 5700; 5701|-|lowFloor, shipEntryHeight +100
37|beach|-1860|1960|4-8|100/200|5701; 5702; 5703 with 1|-|shipEntryHeight +100
38|beach|-2390|2240|5-9|100/100|5701; 5702; 5707; 5703|-|lowFloor, shipEntryHeight +100
39|beach|-2070|2220|6-12|-|5700; 5700; 5703; 5707; 5703 with 1; 5701|-|-
40|beach|-1690|2170|6-11|0/200|5702; 5702; 5700; 5703|-|-
41|beach|-2320|1780|5-10|100/0|5702; 5703 with 1; 5707; 5702|-|lowFloor, shipEntryHeight +100
42|beach|-1880|1760|3-7|0/200|5702; 5707; 5703|-|lowFloor
43|beach|-2390|2430|6-13|100/0|5703 with 1; 5701; 5703; 5702|-|lowFloor, shipEntryHeight +100
44|beach|-2160|2130|5-10|200/100|5701; 5701; 5700; 5707; 5700; 5701; 5702|-|shipEntryHeight +100
45|beach|-2060|2430|5-12|-|5702; 5707; 5703; 5707; 5702; 5701|-|lowFloor
46|beach|-2000|1890|3-9|-|5701; 5703; 5707; 5702|-|lowFloor
47|beach|-2350|2070|6-14|100/0|5703; 5702 with 1; 5702 with 1; 5703|-|shipEntryHeight +100
48|beach|-2140|2150|4-10|200/100|5702; 5701; 5700; 5707; 5701; 5701|-|lowFloor, shipEntryHeight +100
49|beach|-1960|2200|6-14|100/100|5702; 5707; 5700; 5702; 5701 with 1; 5700 with 1; 5701 with 1|-|shipEntryHeight +100
50|beach|-2060|2230|6-12|200/200|5702; 5703; 5701; 5707; 5702|-|lowFloor, shipEntryHeight +100
51|beach|-2410|1990|5-10|0/100|5702 with 1; 5703; 5707; 5702|-|lowFloor
52|beach|-2000|2380|6-12|-|5700; 5702; 5702; 5701; 5702|-|-
53|beach|-1730|2410|5-10|200/200|5701 -808,100; 5700 -537,100; 5707 -323,146; 5701 -52; 5702 400; 5701 1429,200|-|lowFloor, shipEntryHeight +100
54|beach|-2360|2150|5-9|100/100|5702; 5701; 5703 with 1|-|lowFloor, shipEntryHeight +100
55|beach|-2100|2390|6-11|200/200|5702; 5703 with 1; 5703 with 1|-|lowFloor, shipEntryHeight +100
56|beach|-2300|2170|5-9|-|5702; 5707; 5701; 5702; 5700|-|-
57|beach|-1800|1950|6-10|-|5702; 5702; 5707; 5703 with 1|-|lowFloor
58|beach|-2070|2140|5-9|200/200|5702; 5703 with 1; 5701|-|lowFloor, shipEntryHeight +100
59|beach|-2300|2300|6-11|0/100|5701; 5703 with 1; 5701 with 1; 5707; 5702|-|lowFloor
60|beach|-2250|2250|5-10|0/200|5702; 5707; 5701; 5702; 5707; 5701|-|lowFloor
61|beach|-2350|2300|5-9|0/200|5701; 5703 with 1; 5702|-|lowFloor
62|beach|-2060|2150|6-9|200/200|5703; 5702 with 1; 5701|-|lowFloor, shipEntryHeight +100
63|beach|-2160|2250|6-10|200/200|5701 with 1; 5703 with 1; 5701; 5701|-|lowFloor, shipEntryHeight +100
64|=197
65|=197
66|lagoon|-3000|3470|6-10|600/300|5702; 5702; 5706; 5701; 5701|-|-
67|lagoon|-3080|3350|7-13|400/300|5702; 5702; 5702; 5706; 5703|-|-
68|lagoon|-3350|3320|7-12|100/600|5702; 5701; 5706; 5703; 5702|-|-
69|lagoon|-3450|3240|6-11|600/300|5701; 5702; 5706; 5702; 5702|-|-
70|lagoon|-3260|3380|8-14|200/600|5703; 5703; 5706; 5702; 5702|-|-
71|lagoon|-3400|3220|6-11|0/300|5701; 5706; 5703; 5701; 5701; 5700|-|-
72|lagoon|-3300|3330|5-10|600/300|5701; 5701; 5701; 5706; 5703|-|-
73|lagoon|-3190|3350|7-12|300/600|5702; 5702; 5702; 5700; 5701|-|-
74|lagoon|-3200|3400|8-13|600/600|5702; 5706; 5703; 5706; 5702; 5702|-|-
75|lagoon|-3310|3350|6-11|400/600|5701; 5706; 5702; 5702; 5700; 5701|-|-
76|lagoon|-2490|2950|5-7|0/600|5701; 5702; 5701; 5701|-|-
77|lagoon|-2470|3210|5-7|600/600|5701; 5702; 5706; 5701; 5701|-|-
78|lagoon|-2600|2900|5-7|600/600|5701; 5706; 5702; 5702|-|-
79|lagoon|-2140|3440|5-6|200/600|5701; 5702; 5702|-|-
80|lagoon|-2350|3400|5-7|600/200|5703; 5706; 5701; 5702|-|-
81|lagoon|-3070|3450|5-8|200/400|5701; 5706; 5702; 5702; 5701|-|-
82|lagoon|-2660|3180|5-6|200/600|5701; 5706; 5702; 5702|-|-
83|lagoon|-2530|3400|5-8|600/600|5701; 5700; 5702; 5700; 5701|-|-
84|lagoon|-3260|2930|5-8|600/300|5703; 5701; 5700; 5706; 5702|-|-
85|lagoon|-3400|3190|5-8|600/600|5702; 5706; 5702; 5701; 5702|-|-
86|lagoon|-3350|3370|6-9|400/600|5702; 5706; 5702; 5701; 5701|-|-
87|lagoon|-3350|3300|7-12|200/100|5702; 5706; 5701; 5703; 5701; 5700|-|-
88|lagoon|-3340|3300|6-11|300/200|5701; 5702; 5706; 5701; 5701; 5702|-|-
89|lagoon|-2640|3360|5-11|600/600|5702; 5706; 5702; 5701; 5702|-|-
90|lagoon|-3340|2720|6-10|400/600|5702; 5701; 5702; 5701|-|-
91|=197
92|=197
93|snow|-2300|2250|3-9|200/200|5701; 5701; 5702; 5700; 5700|-|lowFloor, shipEntryHeight +100
94|snow|-2250|2500|3-11|100/200|5701; 5703 with 1; 5702; 5701|-|lowFloor, shipEntryHeight +100
95|snow|-2500|2250|3-9|200/200|5702; 5706; 5701; 5703|-|lowFloor, shipEntryHeight +100
96|snow|-2070|2500|3-11|-|5703 with 1; 5706; 5701 with 1; 5702 with 1; 5702|-|-
97|snow|-2350|2500|3-12|100/100|5701; 5706; 5702; 5702; 5701; 5700|-|lowFloor, shipEntryHeight +100
98|snow|-2500|2200|3-12|100/100|5702; 5701; 5702; 5706; 5703 with 1|-|lowFloor, shipEntryHeight +100
99|snow|-2300|2490|3-12|100/100|5702; 5706; 5702; 5703; 5701|-|lowFloor, shipEntryHeight +100
100|snow|-2050|2500|3-11|0/200|5702; 5701; 5702; 5702|-|lowFloor
101|snow|-2500|2450|3-12|100/0|5701; 5706; 5703; 5702; 5702|-|lowFloor, shipEntryHeight +100
102|snow|-2350|2250|3-12|0/200|5703; 5701 with 1; 5701 with 1; 5706; 5703|-|lowFloor
103|snow|-2500|2250|3-10|200/200|5702; 5703; 5702|-|lowFloor, shipEntryHeight +100
104|snow|-2350|2450|3-12|-|5701 with 1; 5701 with 1; 5700 with 1; 5702 with 1; 5706; 5703 with 1|-|lowFloor
105|snow|-2350|2500|3-11|200/100|5701; 5701; 5706; 5700; 5702; 5700; 5701|-|lowFloor, shipEntryHeight +100
106|snow|-2450|2500|3-11|100/100|5703 with 1; 5702; 5703 with 1|-|lowFloor, shipEntryHeight +100
107|snow|-2500|2450|3-12|200/0|5703; 5702; 5706; 5702; 5701|-|lowFloor, shipEntryHeight +100
108|snow|-2350|2350|3-15|-|5702; 5702; 5701; 5700; 5706; 5702|-|lowFloor
109|snow|-2450|2200|3-12|200/0|5701; 5706; 5702; 5703 with 1; 5702|-|lowFloor, shipEntryHeight +100
110|snow|-2400|2450|3-15|100/200|5701; 5703 with 1; 5701; 5700; 5701; 5700; 5702|-|lowFloor, shipEntryHeight +100
111|snow|-2250|2400|3-12|200/200|5703; 5701; 5701; 5706; 5703 with 1|-|lowFloor, shipEntryHeight +100
112|snow|-2650|2450|3-10|200/100|5701; 5700; 5702; 5702; 5701|-|lowFloor, shipEntryHeight +100
113|snow|-2450|2500|3-12|200/100|5702; 5703 with 1; 5706; 5700; 5700; 5702|-|lowFloor, shipEntryHeight +100
114|snow|-2500|2500|3-14|100/100|5702; 5706; 5702; 5702; 5701|-|lowFloor, shipEntryHeight +100
115|snow|-2450|2500|3-12|0/200|5702; 5706; 5701; 5702; 5703 with 1|-|lowFloor
116|snow|-2350|2450|3-12|100/100|5703 with 1; 5701; 5702; 5702; 5706|-|shipEntryHeight +100
117|snow|-2300|2500|3-12|0/100|5701; 5703; 5702 with 1; 5700 with 1; 5706; 5701|-|lowFloor
118|snow|-2070|2500|3-11|-|5703 with 1; 5706; 5702 with 1; 5701 with 1; 5702|-|-
119|snow|-2300|2690|3-12|100/100|5702; 5706; 5702; 5703; 5701|-|shipEntryHeight +100
120|snow|-2450|2200|3-12|200/0|5701; 5706; 5702; 5703 with 1; 5702|-|shipEntryHeight +100
121|snow|-2450|2500|3-12|200/100|5702; 5703 with 1; 5706; 5700; 5700; 5702|-|shipEntryHeight +100
122|snow|-2300|3000|3-12|0/100|5701; 5703; 5702 with 1; 5700 with 1; 5706; 5701|-|-
123|=197
124|=197
125|city|-3520|3520|3-15|-|5704 -2710; 5701 -2587; 5704 -884,320; 5706 -678,320; 5700 705,80; 5702 847,80; 5704 2256,80|-|lowFloor
126|city|-3520|3430|3-10|160/80|5704; 5704; 5706; 5706; 5701; 5701|-|lowFloor, shipEntryHeight +80
127|city|-3360|2710|3-12|80/160|5702; 5704; 5704; 5704|-|lowFloor, shipEntryHeight +80
128|city|-3520|3440|3-10|320/80|5704; 5706; 5706; 5702; 5703|-|lowFloor, shipEntryHeight +80
129|city|-3040|3430|3-15|80/320|5704; 5706; 5702; 5704; 5704; 5704|-|lowFloor, shipEntryHeight +80
130|city|-3520|3200|3-8|240/80|5700; 5701; 5700; 5706; 5706; 5706; 5706; 5702|-|lowFloor, shipEntryHeight +80
131|city|-3520|3600|3-12|160/160|5701; 5700; 5704; 5706; 5704; 5704|-|lowFloor, shipEntryHeight +80
132|city|-3360|3360|3-15|80/400|5704; 5704; 5702; 5706; 5704; 5704|-|lowFloor, shipEntryHeight +80
133|city|-3440|3040|5-14|240/80|5704; 5706; 5706; 5701; 5700; 5700; 5704; 5704|-|lowFloor, shipEntryHeight +80
134|city|-3600|3440|4-15|80/240|5704; 5704; 5704; 5706; 5706; 5704; 5700; 5700; 5700|-|lowFloor, shipEntryHeight +80
135|city|-2880|3040|6-14|160/320|5700; 5700; 5706; 5704; 5706; 5700; 5700; 5700; 5700; 5700; 5704|-|lowFloor, shipEntryHeight +80
136|city|-2800|3590|5-10|80/80|5701; 5701; 5706; 5704; 5704|-|lowFloor, shipEntryHeight +80
137|city|-3520|3200|3-15|80/400|5700; 5700; 5700; 5700; 5704; 5706; 5704; 5704; 5704|-|lowFloor, shipEntryHeight +80
138|city|-2880|3190|4-11|240/0|5704; 5706; 5704; 5700; 5700; 5700; 5700; 5706|-|lowFloor, shipEntryHeight +80
139|city|-3520|3440|5-14|320/240|5704; 5701; 5706; 5704; 5704; 5706; 5704|-|lowFloor, shipEntryHeight +80
140|city|-3440|3440|6-13|160/160|5704; 5706; 5706; 5704; 5706; 5704; 5704|-|lowFloor, shipEntryHeight +80
141|city|-3600|3590|6-15|320/240|5700; 5700; 5700; 5700; 5706; 5700; 5700; 5700; 5700; 5700; 5700; 5700; 5700; 5700; 5700; 5700|-|lowFloor, shipEntryHeight +80
142|city|-3520|3520|4-12|240/240|5700; 5700; 5700; 5706; 5706; 5704; 5704; 5706; 5704|-|lowFloor, shipEntryHeight +80
143|city|-3520|3360|4-13|240/80|5700; 5700; 5700; 5704; 5706; 5706; 5704; 5704|-|lowFloor, shipEntryHeight +80
144|city|-3520|3520|4-14|240/240|5703; 5704; 5706; 5706; 5700; 5700; 5700; 5700; 5700; 5700; 5700|-|lowFloor, shipEntryHeight +80
145|city|-3520|3510|5-14|320/160|5700; 5700; 5700; 5700; 5700; 5706; 5704; 5706; 5704; 5704|-|lowFloor, shipEntryHeight +80
146|city|-3360|3510|3-10|320/240|5700; 5704; 5700; 5702; 5706; 5706; 5704; 5706|-|lowFloor, shipEntryHeight +80
147|city|-3520|3510|4-14|240/80|5700; 5700; 5706; 5700; 5704; 5706; 5704; 5704; 5700; 5700|-|lowFloor, shipEntryHeight +80
148|city|-3520|3520|3-12|320/320|5704; 5700; 5700; 5706; 5704; 5700; 5700; 5700; 5700|-|lowFloor, shipEntryHeight +80
149|city|-3520|3510|5-12|160/320|5704; 5704; 5706; 5700; 5700; 5700; 5704|-|lowFloor, shipEntryHeight +80
150|=197
151|lagoon|-1720|1750|1-10|300/600|-|-|-
152|lagoon|-1150|1410|1-10|0/600|-|-|-
153|lagoon|-2450|3100|1-10|400/200|-|-|-
154|lagoon|-1200|1200|auto|-|5702 0 [0,1,2]|40, 41, 38|-
155|lagoon|-2290|1630|1-10|400/600|5700; 5702|-|-
156|lagoon|-3200|3450|1-10|600/600|5701; 5701; 5701; 5702|-|lowFloor
157|lagoon|-3200|3450|1-10|600/600|5701; 5702; 5702; 5702|-|lowFloor
158|lagoon|-3200|3450|1-10|600/600|5701; 5702; 5702|-|-
159|lagoon|-3200|3450|1-10|600/600|5703; 5701; 5701; 5701|-|-
160|lagoon|-3200|3450|1-10|600/600|5701; 5701; 5703; 5701; 5702|-|lowFloor
161|lagoon|-3200|3450|1-10|600/600|5701; 5701; 5701; 5702|-|lowFloor
162|lagoon|-2240|2590|1-10|300/500|5700; 5702; 5702|-|-
163|lagoon|-3200|3450|1-10|400/600|5702; 5701; 5706; 5702; 5706; 5702|-|-
164|city|-3520|3520|1-1|-|5704 -3500,80; 5701 -1000,320; 5704 800,80; 5706 1280,240; 5700 1705,160; 5702 2500,80; 5704 3350,80|-|lowFloor
165|city|-3520|1700|1-1|-|5704; 5701; 5704; 5706; 5700; 5702; 5704|-|lowFloor
166|city|-3520|1700|1-1|-|5704; 5701; 5704; 5706; 5700; 5702; 5704|-|lowFloor
167|city|-3000|2300|1-1|-|5704; 5704; 5706; 5700; 5700; 5704|-|lowFloor
168|city|-3520|1700|1-1|-|5704; 5704; 5706; 5700; 5700; 5700; 5704|-|lowFloor
169|=197
170|city|-3040|2560|1-12|80/80|5704; 5706; 5704; 5704; 5704|-|lowFloor, shipEntryHeight +80
171|city|-3520|2880|1-12|0/80|5701; 5704; 5706|-|lowFloor
172|city|-3520|3360|1-12|80/80|5704; 5706; 5704; 5704; 5706; 5706; 5704|-|lowFloor, shipEntryHeight +80
173|city|-2640|2560|1-12|80/80|5704; 5704; 5706; 5704; 5704; 5706|-|lowFloor, shipEntryHeight +80
174|city|-2960|2880|1-12|240/240|5704; 5704; 5704; 5704; 5706; 5706; 5704; 5704; 5706|-|lowFloor, shipEntryHeight +80
175|city|-2880|3440|1-12|160/160|5704; 5706; 5706; 5704; 5706; 5704; 5704|-|lowFloor, shipEntryHeight +80
176|city|-2880|3520|1-12|80/240|5704; 5706; 5704; 5706; 5704|-|lowFloor, shipEntryHeight +80
177|city|-1280|2360|1-12|0/80|5704; 5704; 5704|-|lowFloor
178|city|-1050|1600|1-12|100/200|5704; 5701|-|lowFloor, shipEntryHeight +100
179|city|-1250|1550|1-12|200/200|5704|-|lowFloor, shipEntryHeight +100
180|city|-1280|2320|1-12|80/80|5704|-|lowFloor, shipEntryHeight +80
181|city|-2160|2720|1-12|80/80|-|-|lowFloor, shipEntryHeight +80
182|city|-2480|-10|1-12|80/80|-|-|lowFloor, shipEntryHeight +80
183|city|-1200|1200|auto|-|-|-|-
184|snow|-800|800|auto|-|5703 -1000|12|-
185|snow|-1000|1000|0-0|-|5702|31|levelKind 3
186|snow|-2000|2000|0-0|-|5701 [0]; 5701 [1]; 5701 [2]; 5701 [3]|30, 30, 30, 30|levelKind 3
187|snow|-2000|500|auto|-|5702|27|lowFloor
188|=197
189|snow|-800|1100|0-0|-|5703|27, 27, 27, 30|levelKind 3
190|snow|-1860|1960|auto|0/100|-|-|lowFloor
191|snow|-2490|2130|auto|100/100|5702 -3000|-|lowFloor, shipEntryHeight +100
192|snow|-1270|2500|auto|200/100|5702|30|lowFloor, shipEntryHeight +100
193|snow|-1230|1900|auto|100/100|5701 -2000; 5701*0|-|lowFloor, shipEntryHeight +100
194|snow|-1150|2200|auto|-|5703 with 1|27, 28(8/0/0), 29(0/0/6)|lowFloor
195|snow|-650|2090|auto|100/0|5702|27, 27, 28(8/0/0)|shipEntryHeight +100
196|snow|-1110|1510|auto|100/100|5701|30|shipEntryHeight +100
197|swamp|-1600|700|0-0|-|-|-|initialZombies 8 at x 250, startConversationId 2, endConversationId 3, taskListId 1, isTutorialLevel, isFirstTutorialLevel, givesUnlimitedBait 0, showsHud 0, delayedLevelEnd, oneTimeFlagKey "jjdibdsf0"
198|swamp|-1600|2300|0-0|-|5701 0 [0]; 5702 1200 [1,2]|12(0/2/0/1), 12(0/3/0/1), 12(0/3/0/1)|startConversationId 4, endConversationId 5, taskListId 2, isTutorialLevel, oneTimeFlagKey "jjdibdsf1"
199|beach|-2000|2000|auto|-|5702; 5701; 5702|12|-
200|beach|-2000|400|auto|-|5702|12|lowFloor
201|beach|-800|800|auto|-|5702|12|-
202|swamp|-1200|1200|auto|-|5702 -300|70, 70, 70, 70, 70, 70|-
203|swamp|-2000|2000|auto|-|5702|12|shipEntryHeight +150
204|swamp|-1200|1200|auto|-|5702|12, 12|debug switch (see Algorithms)
205|swamp|-1000|1000|auto|-|5702 -10000|1|-
206|swamp|-800|1600|auto|-|5701|24|-
207|swamp|-800|800|auto|-|5701|1|-
208|swamp|-800|1200|auto|-|5701|1(0/0/0/1)|-
209|swamp|-700|700|auto|-|5702|12|-
210|swamp|-1300|1300|auto|-|5702|1(0/0/0/4)|-
211|swamp|-1200|1800|auto|-|5701|15|-
212|swamp|-1000|1000|0-0|-|5702|23(0/0/2)|levelKind 3, initialZombies 23(0/0/2) at x 0
213|beach|-1200|1200|0-0|-|5702|25(9/0/0)|levelKind 3
214|beach|-800|1600|auto|-|5701*2 [0]|23|-
215|swamp|-1650|1700|auto|-|5701|12|-
216|beach|-1800|2000|auto|-|5702; 5701; 5701; 5700|-|-
217|swamp|-1600|1600|auto|-|5701|11|-
218|beach|-2000|500|auto|-|5707; 5707; 5707; 5702|12|lowFloor
219|swamp|-1200|1000|auto|-|5701|11|-
220|=197
221|=197
)";

// Empty parts between separators are kept, but a separator at the very end adds no empty part, and
// an empty text gives an empty list. A table row therefore has to end in a filled cell, which is
// why a row without extras ends in a dash.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// Strips blanks only, and gives an empty string for a text of nothing but blanks. Splitting at a
// semicolon or comma leaves a blank in front of the next part, which would break the full regex
// matches and the word comparisons.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// One spawn position as the table states it. What the table leaves open needs its own mark,
// because zero is a real value for both the capacity and the point.
struct ExpectedPit {
    int id = 0;
    // -1 means that the id decides, see capacityOf. Level 193 has a position with *0, which must
    // stay different from no capacity given.
    int capacity = -1;
    int options = 0;
    // Tells a position at x 0, as in level 154, from one without a fixed point.
    bool placed = false;
    float x = 0;
    float y = 0;
    // Indexes into the row's roster, starting at 0, and not zombie kinds.
    std::vector<int> roster;
};

// One roster member. Skill, evade and armour default to 0, and that 0 is compared, so a bare kind
// in the table also claims that the zombie has no traits.
struct ExpectedZombie {
    int kind = 0;
    int skill = 0;
    int evade = 0;
    int armor = 0;
    int level = -1; // -1: not given
};

// One parsed line of the table. The extras stay as text and are searched when a field is compared,
// so a new extra needs a check in expectRow but no new member here.
struct Row {
    int level = 0;
    int theme = 0;
    float left = 0;
    float right = 0;
    // Needed beside the two counts, because 0-0 is a fixed pair of its own and not a request to
    // derive them.
    bool autoCounts = false;
    int minZombies = 0;
    int maxZombies = 0;
    float leftEdge = 0;
    float rightEdge = 0;
    std::vector<ExpectedPit> pits;
    std::vector<ExpectedZombie> roster;
    std::string extras;
};

// For "12(0/2/0/1)" group 1 is 12, groups 3 to 5 are 0, 2 and 0, and group 7 is the level 1. Group
// 2 tells whether there are traits at all. A text that does not match is reported, and std::stoi
// then throws on the empty group, which also fails the test.
ExpectedZombie parseZombie(const std::string& text) {
    // Static, so the expression is compiled once and not for every roster member.
    static const std::regex form(R"((\d+)(\((\d+)/(\d+)/(\d+)(/(\d+))?\))?)");
    std::smatch m;
    ExpectedZombie z;
    EXPECT_TRUE(std::regex_match(text, m, form)) << text;
    z.kind = std::stoi(m[1]);
    if (m[2].matched) {
        z.skill = std::stoi(m[3]);
        z.evade = std::stoi(m[4]);
        z.armor = std::stoi(m[5]);
        if (m[7].matched) z.level = std::stoi(m[7]);
    }
    return z;
}

// The optional parts have a fixed order: capacity, point, options, roster. "5701 900,125 [0,1]"
// gives id 5701, point (900, 125) and roster {0, 1}, while "5702*2 [0]" gives capacity 2 and no
// point. Each part after the capacity brings its own leading blank, so the text must be trimmed
// and single-spaced.
ExpectedPit parsePit(const std::string& text) {
    static const std::regex form(R"((\d+)(\*(\d+))?( (-?\d+)(,(-?\d+))?)?( with (\d+))?( \[([\d,]+)\])?)");
    std::smatch m;
    ExpectedPit p;
    EXPECT_TRUE(std::regex_match(text, m, form)) << text;
    p.id = std::stoi(m[1]);
    if (m[3].matched) p.capacity = std::stoi(m[3]);
    if (m[5].matched) {
        p.placed = true;
        p.x = std::stof(m[5]);
        // A point with x alone lies on the ground, so its y is expected to be exactly 0.
        p.y = m[7].matched ? std::stof(m[7]) : 0.0f;
    }
    if (m[9].matched) p.options = std::stoi(m[9]);
    if (m[11].matched)
        for (const auto& i : split(m[11], ',')) p.roster.push_back(std::stoi(i));
    return p;
}

// The numbers also index kWords, kTints and kGroundSteps, so their order must stay the same there.
// A misspelt theme makes at() throw instead of passing as theme 0.
int themeOf(const std::string& word) {
    static const std::map<std::string, int> themes = {
        {"swamp", 0}, {"beach", 1}, {"snow", 2}, {"city", 3}, {"lagoon", 4}};
    return themes.at(word);
}

// Reads nine cells without checking, so the caller has to make sure of the count first. A dash
// leaves the members at their defaults: no edges, positions or roster.
Row parseRow(const std::vector<std::string>& cells) {
    Row row;
    row.level = std::stoi(cells[0]);
    row.theme = themeOf(cells[1]);
    row.left = std::stof(cells[2]);
    row.right = std::stof(cells[3]);
    if (cells[4] == "auto") {
        row.autoCounts = true;
    } else {
        // Splitting at the dash works because counts are not negative: "3-5" becomes 3 and 5.
        const auto counts = split(cells[4], '-');
        row.minZombies = std::stoi(counts[0]);
        row.maxZombies = std::stoi(counts[1]);
    }
    if (cells[5] != "-") {
        const auto edges = split(cells[5], '/');
        row.leftEdge = std::stof(edges[0]);
        row.rightEdge = std::stof(edges[1]);
    }
    // Positions are separated by semicolons because a comma already stands between x and y and
    // inside the brackets.
    if (cells[6] != "-")
        for (const auto& pit : split(cells[6], ';')) row.pits.push_back(parsePit(trim(pit)));
    if (cells[7] != "-") {
        std::string roster = cells[7];
        // The table separates roster members by blanks or by commas. With commas turned into
        // blanks, the stream reads both forms, and traits stay in one piece because they contain
        // neither.
        std::replace(roster.begin(), roster.end(), ',', ' ');
        std::istringstream in(roster);
        std::string member;
        while (in >> member) row.roster.push_back(parseZombie(member));
    }
    row.extras = cells[8];
    return row;
}

// Every row by level number; "=197" rows copy the first tutorial level's.
std::map<int, Row> catalogue() {
    std::map<int, Row> rows;
    // Collected first and filled in after the loop, because numbers such as -1 and 25 come before
    // row 197 in the table.
    std::vector<int> fallbacks;
    for (const auto& line : split(kCatalogue, '\n')) {
        // The raw string starts with a line break, so the first line is empty.
        if (line.empty()) continue;
        const auto cells = split(line, '|');
        if (cells.size() == 2 && cells[1] == "=197") {
            fallbacks.push_back(std::stoi(cells[0]));
            continue;
        }
        EXPECT_EQ(cells.size(), 9u) << line;
        // A malformed line is reported and skipped, so parseRow does not reach past the end of the
        // cells and the other rows are still read.
        if (cells.size() != 9) continue;
        Row row = parseRow(cells);
        rows[row.level] = row;
    }
    for (int n : fallbacks) {
        Row row = rows.at(197);
        // The copy keeps its own number: a level that falls back plays like 197 but must still
        // report the number it was asked for.
        row.level = n;
        rows[n] = row;
    }
    return rows;
}

// Compares whole entries, so "isTutorialLevel" is not found inside "isFirstTutorialLevel". An
// entry with a number has to be given with it, as in "levelKind 3".
bool has(const std::string& extras, const std::string& word) {
    for (const auto& part : split(extras, ','))
        if (trim(part) == word) return true;
    return false;
}

// The number after "name " among the extras, or `otherwise`.
float extraValue(const std::string& extras, const std::string& name, float otherwise) {
    for (const auto& part : split(extras, ',')) {
        const std::string p = trim(part);
        // rfind from position 0 tests for a prefix. The blank after the name makes sure that the
        // name ends there, and std::stof accepts the plus sign, so "shipEntryHeight +100" gives
        // 100.
        if (p.rfind(name + " ", 0) == 0) return std::stof(p.substr(name.size() + 1));
    }
    return otherwise;
}

// An empty result stands for no key, and expectRow relies on that to choose the level kind.
std::string oneTimeKey(const std::string& extras) {
    static const std::regex key("oneTimeFlagKey \"([a-z0-9]+)\"");
    std::smatch m;
    return std::regex_search(extras, m, key) ? m[1].str() : "";
}

// A capacity written in the table wins, even 0. Otherwise the id decides.
int capacityOf(const ExpectedPit& pit) {
    if (pit.capacity != -1) return pit.capacity;
    switch (pit.id) {
    case 5700:
        return 1;
    case 5701:
        return 2;
    case 5702:
    case 5704:
        return 3;
    case 5703:
        return 4;
    default:
        // Ids 5706 and 5707 end here: their records are expected to hold -1, and a sum over
        // capacities has to leave them out.
        return -1;
    }
}

// This array and the two below are indexed by theme number: swamp 0, beach 1, snow 2, city 3,
// lagoon 4.
const char* const kWords[] = {"swamp", "beach", "snow", "city", "lagoon"};
const Color3B kTints[] = {{75, 108, 125}, {219, 210, 131}, {75, 108, 125}, {100, 75, 125}, {60, 90, 140}};
const float kGroundSteps[] = {125, 100, 100, 80, 100};

// Ground heights a position without a fixed point may stand on.
bool onGround(int theme, int id, float y) {
    // Positions without a fixed point have no exact height in the table, so this is the check that
    // covers them. Swamp, beach and snow list their heights, while city and lagoon accept whole
    // steps of 80 up to 400 and of 100 up to 600.
    switch (theme) {
    case 0:
        return y == 0 || y == 125;
    case 1:
        return y == 0 || y == 100 || y == 200 || (id == 5707 && (y == 146 || y == 202 || y == 252 || y == 275));
    case 2:
        return y == 0 || y == 100 || y == 200 || y == 300;
    case 3:
        // The cast drops the fraction, so 80.5 would pass the remainder test as 80. The last
        // comparison rejects it.
        return y >= 0 && y <= 400 && static_cast<int>(y) % 80 == 0 && y == static_cast<int>(y);
    default:
        return y >= 0 && y <= 600 && static_cast<int>(y) % 100 == 0 && y == static_cast<int>(y);
    }
}

// Levels whose positions the designers did not list from left to right, and
// those with a position beyond a bound or off the ground heights.
const std::set<int> kNotLeftToRight = {28, 119, 120, 167, 171, 178};
// Level 32, for example, has a position at 1600 with its right bound at 1100, and level 205 has
// one at -10000. Listing a level here turns off the bounds check for all its positions, so a
// number should be added only when its data is meant to be so.
const std::set<int> kBeyondBounds = {32, 165, 184, 191, 193, 201, 203, 205};
const std::set<int> kOffTheGround = {165, 179};

// Holds the comparison that the table test runs for each record. TearDown resets two switches in
// the DebugVariables singleton: one test arms recording, and asking for level 204 turns the fixed
// challenge target on, which would carry over into later tests.
class LevelCatalogueTest : public DirectorTest {
protected:
    void TearDown() override {
        DebugVariables::getInstance()->fixedChallengeTarget = false;
        DebugVariables::getInstance()->recordingArmed = false;
        DirectorTest::TearDown();
    }

    // The ASSERT lines leave this function but not the test, so a row with a wrong list size loses
    // its remaining checks while the caller goes on to the next level.
    static void expectRow(const Row& row, const LevelInfo& info, int device, bool recording) {
        SCOPED_TRACE("level " + std::to_string(row.level) + " device " + std::to_string(device) +
                     (recording ? " recording" : ""));
        EXPECT_EQ(info.levelNumber, row.level);
        EXPECT_EQ(info.theme, row.theme);
        EXPECT_EQ(info.leftBound, row.left);
        EXPECT_EQ(info.rightBound, row.right);
        EXPECT_EQ(info.bottomBound, device == 2 ? -280.0f : -300.0f);
        // City levels reach 600 + 340 = 940 and lagoon levels 600 + 540 = 1140. The other themes
        // stay at 600.
        EXPECT_EQ(info.topBound, 600.0f + (row.theme == 3 ? 340.0f : row.theme == 4 ? 540.0f : 0.0f));

        const std::string key = oneTimeKey(row.extras);
        // An explicit kind 3 comes first, then a one-time key makes it kind 2, and everything else
        // is 0. Level 198 is kind 2 merely because its extras hold a key.
        const int kind = has(row.extras, "levelKind 3") ? 3 : !key.empty() ? 2 : 0;
        EXPECT_EQ(info.levelKind, kind);
        EXPECT_EQ(info.oneTimeFlagKey, key);
        int minimum = row.minZombies;
        int maximum = row.maxZombies;
        if (row.autoCounts) {
            int capacity = 0;
            // Negative capacities count as 0. Level 218 has three 5707 at -1 and one 5702 at 3,
            // which makes 3 and not 0.
            for (const auto& pit : row.pits) capacity += std::max(0, capacityOf(pit));
            // Both divisions round up: half the capacity for the minimum, four fifths for the
            // maximum. Capacity 3 gives 4 / 2 = 2 and 16 / 5 = 3, capacity 4 gives 2 and 4, and no
            // positions give 0 and 0.
            minimum = (capacity + 1) / 2;
            maximum = (4 * capacity + 4) / 5;
        }
        EXPECT_EQ(info.minZombies, minimum);
        EXPECT_EQ(info.maxZombies, maximum);
        EXPECT_EQ(info.maxRandomAreaZombies, 0);
        EXPECT_TRUE(info.randomZombieAreas.empty());

        EXPECT_EQ(info.leftEdgeHeight, row.leftEdge);
        EXPECT_EQ(info.rightEdgeHeight, row.rightEdge);
        const float hover = recording ? 380.0f : 420.0f;
        EXPECT_EQ(info.shipHoverHeight, hover);
        // The extra height is added to the hover height, so it moves with the recording switch:
        // level 8 enters at 520, or at 480 while recording.
        float entry = hover + extraValue(row.extras, "shipEntryHeight", 0);
        // In a city the ship must also clear the left edge by 350. Level 128 has 420 + 80 = 500
        // but an edge of 320, so 670 wins. In level 125 the edge is 0 and 420 stays.
        if (row.theme == 3) entry = std::max(entry, row.leftEdge + 350);
        // Comes last because the lagoon height is fixed and overrides both the hover height and
        // the recording switch.
        if (row.theme == 4) entry = 950;
        EXPECT_EQ(info.shipEntryHeight, entry);
        EXPECT_EQ(info.shipEntryX, extraValue(row.extras, "shipEntryX", 0));

        EXPECT_EQ(info.groundStep, kGroundSteps[row.theme]);
        EXPECT_EQ(info.tintColor, kTints[row.theme]);
        EXPECT_EQ(info.hasWater, row.theme == 4);
        EXPECT_EQ(info.waterLevel, row.theme == 4 ? 560.0f : 0.0f);
        const std::string word = kWords[row.theme];
        EXPECT_EQ(info.backgroundAssetGroup, "bg_assets_" + word);
        EXPECT_EQ(info.levelAssetGroup, "level_assets_" + word);
        EXPECT_EQ(info.zombieAssetGroup, "zombie_assets_" + word);
        EXPECT_EQ(info.bossZombieAssetGroup, "boss_zombie_assets_" + word);

        EXPECT_EQ(info.lowFloor, has(row.extras, "lowFloor"));
        EXPECT_EQ(info.fixedSwampTreeSpacing, has(row.extras, "fixedSwampTreeSpacing"));
        EXPECT_EQ(info.isTutorialLevel, has(row.extras, "isTutorialLevel"));
        EXPECT_EQ(info.isFirstTutorialLevel, has(row.extras, "isFirstTutorialLevel"));
        // This flag and showsHud are expected to be on unless the row says 0, the reverse of the
        // other flags. A record straight from create has both off, so building the level must turn
        // them on.
        EXPECT_EQ(info.givesUnlimitedBait, !has(row.extras, "givesUnlimitedBait 0"));
        EXPECT_EQ(info.showsHud, !has(row.extras, "showsHud 0"));
        EXPECT_EQ(info.delayedLevelEnd, has(row.extras, "delayedLevelEnd"));
        // extraValue returns a float, and the small whole ids survive the cast unchanged.
        EXPECT_EQ(info.startConversationId, static_cast<int>(extraValue(row.extras, "startConversationId", 0)));
        EXPECT_EQ(info.endConversationId, static_cast<int>(extraValue(row.extras, "endConversationId", 0)));
        EXPECT_EQ(info.taskListId, static_cast<int>(extraValue(row.extras, "taskListId", 0)));

        // The roster, in order.
        ASSERT_EQ(info.zombies.size(), row.roster.size());
        for (size_t i = 0; i < row.roster.size(); ++i) {
            const auto& z = info.zombies[i];
            ASSERT_NE(z, nullptr);
            EXPECT_EQ(z->kind, row.roster[i].kind) << "roster " << i;
            EXPECT_EQ(z->specialSkill, row.roster[i].skill) << "roster " << i;
            EXPECT_EQ(z->evadeBehaviour, row.roster[i].evade) << "roster " << i;
            EXPECT_EQ(z->armorType, row.roster[i].armor) << "roster " << i;
            // A row without a level leaves the grade unchecked, because the table makes no
            // statement about it.
            if (row.roster[i].level >= 0) {
                EXPECT_EQ(z->grade, row.roster[i].level) << "roster " << i;
            }
        }

        // The zombies standing in the level at the start.
        static const std::regex standing(R"(initialZombies (\d+(\(\d+/\d+/\d+\))?) at x (-?\d+))");
        // For "initialZombies 23(0/0/2) at x 0" group 1 is the whole zombie text, which
        // parseZombie reads like a roster member, and group 3 is x.
        std::smatch m;
        if (std::regex_search(row.extras, m, standing)) {
            const ExpectedZombie z = parseZombie(m[1]);
            ASSERT_EQ(info.initialZombies.size(), 1u);
            const auto& first = info.initialZombies[0];
            ASSERT_NE(first->zombie, nullptr);
            EXPECT_EQ(first->zombie->kind, z.kind);
            EXPECT_EQ(first->zombie->armorType, z.armor);
            EXPECT_EQ(first->point, Vec2(std::stof(m[3]), 0));
        } else {
            // Without the entry the list must be empty, so a zombie that stands in a level
            // unannounced is caught as well.
            EXPECT_TRUE(info.initialZombies.empty());
        }

        // The spawn positions, in order.
        ASSERT_EQ(info.spawnPositions.size(), row.pits.size());
        // Lower than the smallest x in use, so the first position passes the left-to-right check.
        float previousX = -1e9f;
        for (size_t i = 0; i < row.pits.size(); ++i) {
            const auto& position = info.spawnPositions[i];
            const ExpectedPit& pit = row.pits[i];
            SCOPED_TRACE("position " + std::to_string(i));
            ASSERT_NE(position, nullptr);
            EXPECT_EQ(position->id, pit.id);
            EXPECT_EQ(position->capacity, capacityOf(pit));
            EXPECT_EQ(position->flags, pit.options);
            // Order counts in this comparison: the indexes must come in the same sequence as in
            // the brackets.
            EXPECT_EQ(position->assignedZombies, pit.roster);
            EXPECT_FALSE(position->disabled);
            // Each index has to point into this level's roster. The cast avoids comparing a signed
            // with an unsigned number.
            for (int index : position->assignedZombies) EXPECT_LT(index, static_cast<int>(info.zombies.size()));
            // Only a fixed point can be compared exactly. The other positions are held to the
            // three rules below: ground height, bounds and order.
            if (pit.placed) {
                EXPECT_EQ(position->position, Vec2(pit.x, pit.y));
            }
            if (!kOffTheGround.count(row.level)) {
                EXPECT_TRUE(onGround(row.theme, pit.id, position->position.y)) << position->position.y;
            }
            if (!kBeyondBounds.count(row.level)) {
                EXPECT_GE(position->position.x, row.left);
                EXPECT_LE(position->position.x, row.right);
            }
            if (!kNotLeftToRight.count(row.level)) {
                // Equal x values are allowed, so two positions may stand at the same place.
                EXPECT_GE(position->position.x, previousX);
            }
            previousX = position->position.x;
        }
    }
};

TEST_F(LevelCatalogueTest, EveryLevelNumberMatchesItsRow) {
    const auto rows = catalogue();
    // -1 to 221 makes 223 numbers. A missing or doubled row changes the size and shows up here,
    // before at() would throw in the loop.
    ASSERT_EQ(rows.size(), 223u);
    // Both devices with both recording states give four passes over the table. Device 2 is the one
    // with the different bottom bound.
    for (int device : {2, 4})
        for (bool recording : {false, true})
            for (int level = -1; level <= 221; ++level) {
                auto info = LevelInfo::build(level, device, recording);
                ASSERT_NE(info, nullptr) << level;
                expectRow(rows.at(level), *info, device, recording);
            }
}

// levelInfoForLevel finds out the device and the recording state by itself, while build is told
// both. The fields compared are the ones that depend on them: the two ship heights and the bottom
// bound.
TEST_F(LevelCatalogueTest, TheBuilderFollowsTheDeviceAndTheRecordingSwitch) {
    auto debug = DebugVariables::getInstance();
    for (bool recording : {false, true}) {
        debug->recordingArmed = recording;
        // One swamp, one lagoon, one city and the first tutorial level, and 250, which lies beyond
        // the table but must still come back under its own number.
        for (int level : {8, 66, 128, 197, 250}) {
            auto info = LevelInfo::levelInfoForLevel(level);
            auto same = LevelInfo::build(level, getDeviceType(), recording);
            ASSERT_NE(info, nullptr);
            EXPECT_NE(info, same) << "every call builds a fresh record";
            EXPECT_EQ(info->shipHoverHeight, same->shipHoverHeight);
            EXPECT_EQ(info->shipEntryHeight, same->shipEntryHeight);
            EXPECT_EQ(info->bottomBound, same->bottomBound);
            EXPECT_EQ(info->levelNumber, level);
        }
    }
}

// The expected numbers are written out instead of computed, so they would also catch a mistake
// that expectRow's formulas and the builder had in common.
TEST_F(LevelCatalogueTest, SpotValues) {
    struct Case {
        int level;
        bool recording;
        float shipEntry;
        float top;
    };
    // The lagoon level 66 enters at 950 with recording on or off. City level 126 needs its edge
    // rule: 160 + 350 = 510 beats 420 + 80 = 500.
    const Case ships[] = {
        {8, false, 520, 600},   {8, true, 480, 600},    {66, false, 950, 1140}, {66, true, 950, 1140},
        {128, false, 670, 940}, {126, false, 510, 940}, {125, false, 420, 940}, {183, true, 380, 940},
    };
    for (const Case& c : ships) {
        auto info = LevelInfo::build(c.level, 1, c.recording);
        EXPECT_EQ(info->shipEntryHeight, c.shipEntry) << c.level;
        EXPECT_EQ(info->topBound, c.top) << c.level;
    }
    EXPECT_EQ(LevelInfo::build(66, 1, false)->waterLevel, 560);

    // All four numbers fall back, so they carry the bounds, counts and key of level 197 together
    // with their own number.
    for (int level : {25, 150, 0, 220}) {
        auto info = LevelInfo::build(level, 1, false);
        EXPECT_EQ(info->levelNumber, level);
        EXPECT_EQ(info->levelKind, 2);
        EXPECT_EQ(info->minZombies, 0);
        EXPECT_EQ(info->maxZombies, 0);
        EXPECT_EQ(info->leftBound, -1600);
        EXPECT_EQ(info->rightBound, 700);
        EXPECT_EQ(info->oneTimeFlagKey, "jjdibdsf0");
        EXPECT_FALSE(LevelInfo::hasOwnEntry(level));
    }
    // Level 197 itself has no entry of its own either, since it is what the fallback produces. The
    // first number here with an entry is 198.
    EXPECT_FALSE(LevelInfo::hasOwnEntry(197));
    EXPECT_TRUE(LevelInfo::hasOwnEntry(198));

    const struct {
        int level;
        int minimum;
        int maximum;
    } derived[] = {{154, 2, 3}, {193, 1, 2}, {218, 2, 3}, {183, 0, 0}, {29, 2, 4}, {30, 1, 2}, {31, 2, 3}, {32, 1, 2}};
    // Level 193 shows why *0 matters: 2 + 0 gives a minimum of 1 and a maximum of 2. Counted at
    // its usual 2, the second position would raise them to 2 and 4.
    for (const auto& d : derived) {
        auto info = LevelInfo::build(d.level, 1, false);
        EXPECT_EQ(info->minZombies, d.minimum) << d.level;
        EXPECT_EQ(info->maxZombies, d.maximum) << d.level;
    }
    // This level lies entirely left of zero, so its right bound is negative and a lost minus sign
    // would show here.
    EXPECT_EQ(LevelInfo::build(182, 1, false)->rightBound, -10);
}

// Pins down the positions that the table test exempts from its rules or cannot describe, so that
// an exemption does not mean nobody looks at them.
TEST_F(LevelCatalogueTest, PositionsOffTheRules) {
    auto city165 = LevelInfo::build(165, 1, false);
    ASSERT_EQ(city165->spawnPositions.size(), 7u);
    EXPECT_EQ(city165->spawnPositions[0]->id, 5704);
    EXPECT_EQ(city165->spawnPositions[0]->position.x, -3600);
    // A multiset because the height 200 occurs twice and the order does not matter. Five of the
    // seven positions are off the steps of 80: 200, for instance, leaves a remainder of 40.
    std::multiset<float> offGrid;
    for (const auto& p : city165->spawnPositions)
        if (static_cast<int>(p->position.y) % 80 != 0 || p->position.y < 0) offGrid.insert(p->position.y);
    EXPECT_EQ(offGrid, (std::multiset<float>{100, 30, -40, 200, 200}));

    auto city167 = LevelInfo::build(167, 1, false);
    // Two different kinds share the point (0, 320). A check for distinct places would wrongly
    // reject this level.
    std::multiset<int> atSamePoint;
    for (const auto& p : city167->spawnPositions)
        if (p->position == Vec2(0, 320)) atSamePoint.insert(p->id);
    EXPECT_EQ(atSamePoint, (std::multiset<int>{5700, 5704}));

    auto city179 = LevelInfo::build(179, 1, false);
    ASSERT_EQ(city179->spawnPositions.size(), 1u);
    EXPECT_EQ(city179->spawnPositions[0]->position.y, 200);

    // The table gives no x for these two levels, so here the test states that their one position
    // lies outside the bounds, on either side.
    for (int level : {201, 203}) {
        auto info = LevelInfo::build(level, 1, false);
        ASSERT_EQ(info->spawnPositions.size(), 1u);
        const float x = info->spawnPositions[0]->position.x;
        EXPECT_TRUE(x < info->leftBound || x > info->rightBound) << level << " x " << x;
    }
    // Levels 113 and 121 have the same kinds of position in the same order and differ in lowFloor,
    // so one must not be made to follow the other completely.
    auto snow121 = LevelInfo::build(121, 1, false);
    auto snow113 = LevelInfo::build(113, 1, false);
    EXPECT_FALSE(snow121->lowFloor);
    EXPECT_TRUE(snow113->lowFloor);
    ASSERT_EQ(snow121->spawnPositions.size(), snow113->spawnPositions.size());
    for (size_t i = 0; i < snow121->spawnPositions.size(); ++i)
        EXPECT_EQ(snow121->spawnPositions[i]->id, snow113->spawnPositions[i]->id);
}

// Asking for level 204 has a side effect on the debug switch. Level 203 must leave it off, and a
// second 204 or a later level 8 must not turn it back, so within this file only an assignment such
// as the one in TearDown clears it.
TEST_F(LevelCatalogueTest, Level204SwitchesTheFixedChallengeTargetOn) {
    auto debug = DebugVariables::getInstance();
    debug->fixedChallengeTarget = false;
    LevelInfo::levelInfoForLevel(203);
    EXPECT_FALSE(debug->fixedChallengeTarget);
    LevelInfo::levelInfoForLevel(204);
    EXPECT_TRUE(debug->fixedChallengeTarget);
    LevelInfo::levelInfoForLevel(204);
    LevelInfo::levelInfoForLevel(8);
    EXPECT_TRUE(debug->fixedChallengeTarget) << "nothing switches it off again";
}

// The staged record has theme 4, while level 8 is normally theme 0, so the two cannot be confused.
TEST_F(LevelCatalogueTest, AnInstalledRecordIsReturnedAsInstalled) {
    auto staged = LevelInfo::create();
    staged->levelNumber = 8;
    staged->theme = 4;
    LevelInfo::setLevelInfo(8, staged);
    EXPECT_EQ(LevelInfo::levelInfoForLevel(8), staged);
    // Null removes the installed record, and the next request builds level 8 again. TearDown does
    // not do this, so without it later tests would get the staged record.
    LevelInfo::setLevelInfo(8, nullptr);
    auto built = LevelInfo::levelInfoForLevel(8);
    EXPECT_NE(built, staged);
    EXPECT_EQ(built->theme, 0);
}

// create gives an empty record without any level data. What a finished level has beyond this comes
// from building it, so these zeros and false flags are not the defaults that expectRow uses.
TEST_F(LevelCatalogueTest, ANewRecordHasItsConstructionDefaults) {
    auto info = LevelInfo::create();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->leftBound, 0);
    EXPECT_EQ(info->topBound, 0);
    EXPECT_EQ(info->levelNumber, 0);
    EXPECT_EQ(info->shipHoverHeight, 0);
    EXPECT_FALSE(info->givesUnlimitedBait);
    EXPECT_FALSE(info->showsHud);
    EXPECT_TRUE(info->backgroundAssetGroup.empty());
    EXPECT_TRUE(info->spawnPositions.empty());
    EXPECT_EQ(info->tintColor, Color3B(0, 0, 0));
    // A theme no entry writes: no groups, black, no ground step.
    info->theme = 9;
    // For an unknown theme the shared steps must leave the theme's own fields empty and not index
    // past the known ones.
    info->applyCommonSteps();
    EXPECT_TRUE(info->levelAssetGroup.empty());
    EXPECT_EQ(info->tintColor, Color3B(0, 0, 0));
    EXPECT_EQ(info->groundStep, 0);
}

} // namespace
} // namespace gx::test
