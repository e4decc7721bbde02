-- The customers of the bundled letter report; each letter body is rich text.
CREATE TABLE letters (id INTEGER PRIMARY KEY, name VARCHAR(60) NOT NULL, city VARCHAR(40), body MEMO);
BEGIN;
INSERT INTO letters VALUES (1, 'Umar Dubois', 'Amsterdam', '{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f2\froman Times New Roman;}}
{\colortbl;\red0\green0\blue128;\red192\green0\blue0;\red255\green255\blue0;}
\pard\sa160\fs22 Dear {\b Umar Dubois},\par
\pard\qj\sa160 thank you for another year of business with us. This letter sums up where your account stands and what we can offer you in the coming months. Your balance on account is {\b\cf2 18,409.54}, and the statement below lists the orders we have on file for you.\par
\pard\sa80 As a customer in Amsterdam you can count on:\par
\pard\li360\fi-360\tx360\sa60{\pntext\''95\tab}{\i Free delivery} on every order over 500.00.\par
{\pntext\''95\tab}A {\ul dedicated contact} in Amsterdam who knows your orders.\par
{\pntext\''95\tab}{\highlight3 Quarterly statements} by post or by mail, as you prefer.\par
\pard\sb120\sa80 Your orders:\par
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl{\b Order}\cell\pard\intbl{\b Date}\cell\pard\intbl\qr{\b Amount}\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1011\cell\pard\intbl 01.01.2026\cell\pard\intbl\qr 325.26\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1018\cell\pard\intbl 02.02.2026\cell\pard\intbl\qr 178.22\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1025\cell\pard\intbl 03.03.2026\cell\pard\intbl\qr 603.29\cell\row
\pard\sb200\sa160 Should anything in this statement look wrong to you, please call us; we will put it right at once.\par
\pard Yours sincerely,\par\pard\sb240{\f2\i\fs26\cf1 The Sales Team}\par}');
INSERT INTO letters VALUES (2, 'Rosa Castro', 'Madrid', '{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f2\froman Times New Roman;}}
{\colortbl;\red0\green0\blue128;\red192\green0\blue0;\red255\green255\blue0;}
\pard\sa160\fs22 Dear {\b Rosa Castro},\par
\pard\qj\sa160 thank you for another year of business with us. This letter sums up where your account stands and what we can offer you in the coming months. Your balance on account is {\b\cf2 10,259.01}, and the statement below lists the orders we have on file for you.\par
\pard\sa80 As a customer in Madrid you can count on:\par
\pard\li360\fi-360\tx360\sa60{\pntext\''95\tab}{\i Free delivery} on every order over 500.00.\par
{\pntext\''95\tab}A {\ul dedicated contact} in Madrid who knows your orders.\par
{\pntext\''95\tab}{\highlight3 Quarterly statements} by post or by mail, as you prefer.\par
\pard\sb120\sa80 Your orders:\par
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl{\b Order}\cell\pard\intbl{\b Date}\cell\pard\intbl\qr{\b Amount}\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1011\cell\pard\intbl 01.01.2026\cell\pard\intbl\qr 111.57\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1018\cell\pard\intbl 02.02.2026\cell\pard\intbl\qr 505.50\cell\row
\pard\sb200\sa160 Should anything in this statement look wrong to you, please call us; we will put it right at once.\par
\pard Yours sincerely,\par\pard\sb240{\f2\i\fs26\cf1 The Sales Team}\par}');
INSERT INTO letters VALUES (3, 'Quinn Urban', 'Amsterdam', '{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f2\froman Times New Roman;}}
{\colortbl;\red0\green0\blue128;\red192\green0\blue0;\red255\green255\blue0;}
\pard\sa160\fs22 Dear {\b Quinn Urban},\par
\pard\qj\sa160 thank you for another year of business with us. This letter sums up where your account stands and what we can offer you in the coming months. Your balance on account is {\b\cf2 13,811.75}, and the statement below lists the orders we have on file for you.\par
\pard\sa80 As a customer in Amsterdam you can count on:\par
\pard\li360\fi-360\tx360\sa60{\pntext\''95\tab}{\i Free delivery} on every order over 500.00.\par
{\pntext\''95\tab}A {\ul dedicated contact} in Amsterdam who knows your orders.\par
{\pntext\''95\tab}{\highlight3 Quarterly statements} by post or by mail, as you prefer.\par
\pard\sb120\sa80 Your orders:\par
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl{\b Order}\cell\pard\intbl{\b Date}\cell\pard\intbl\qr{\b Amount}\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1011\cell\pard\intbl 01.01.2026\cell\pard\intbl\qr 360.84\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1018\cell\pard\intbl 02.02.2026\cell\pard\intbl\qr 99.30\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1025\cell\pard\intbl 03.03.2026\cell\pard\intbl\qr 481.32\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1032\cell\pard\intbl 04.04.2026\cell\pard\intbl\qr 81.87\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1039\cell\pard\intbl 05.05.2026\cell\pard\intbl\qr 418.60\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1046\cell\pard\intbl 06.06.2026\cell\pard\intbl\qr 109.38\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1053\cell\pard\intbl 07.07.2026\cell\pard\intbl\qr 127.11\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1060\cell\pard\intbl 08.08.2026\cell\pard\intbl\qr 410.84\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1067\cell\pard\intbl 09.09.2026\cell\pard\intbl\qr 752.82\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1074\cell\pard\intbl 10.10.2026\cell\pard\intbl\qr 155.23\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1081\cell\pard\intbl 11.11.2026\cell\pard\intbl\qr 239.75\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1088\cell\pard\intbl 12.12.2026\cell\pard\intbl\qr 583.32\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1095\cell\pard\intbl 13.01.2026\cell\pard\intbl\qr 855.55\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1102\cell\pard\intbl 14.02.2026\cell\pard\intbl\qr 540.54\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1109\cell\pard\intbl 15.03.2026\cell\pard\intbl\qr 387.18\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1116\cell\pard\intbl 16.04.2026\cell\pard\intbl\qr 879.82\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1123\cell\pard\intbl 17.05.2026\cell\pard\intbl\qr 89.60\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1130\cell\pard\intbl 18.06.2026\cell\pard\intbl\qr 779.70\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1137\cell\pard\intbl 19.07.2026\cell\pard\intbl\qr 296.17\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1144\cell\pard\intbl 20.08.2026\cell\pard\intbl\qr 172.62\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1151\cell\pard\intbl 21.09.2026\cell\pard\intbl\qr 150.12\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1158\cell\pard\intbl 22.10.2026\cell\pard\intbl\qr 312.21\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1165\cell\pard\intbl 23.11.2026\cell\pard\intbl\qr 743.71\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1172\cell\pard\intbl 24.12.2026\cell\pard\intbl\qr 203.62\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1179\cell\pard\intbl 25.01.2026\cell\pard\intbl\qr 544.36\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1186\cell\pard\intbl 26.02.2026\cell\pard\intbl\qr 593.08\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1193\cell\pard\intbl 27.03.2026\cell\pard\intbl\qr 366.54\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1200\cell\pard\intbl 28.04.2026\cell\pard\intbl\qr 515.58\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1207\cell\pard\intbl 01.05.2026\cell\pard\intbl\qr 103.37\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1214\cell\pard\intbl 02.06.2026\cell\pard\intbl\qr 100.66\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1221\cell\pard\intbl 03.07.2026\cell\pard\intbl\qr 225.06\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1228\cell\pard\intbl 04.08.2026\cell\pard\intbl\qr 628.34\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1235\cell\pard\intbl 05.09.2026\cell\pard\intbl\qr 413.45\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1242\cell\pard\intbl 06.10.2026\cell\pard\intbl\qr 317.03\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1249\cell\pard\intbl 07.11.2026\cell\pard\intbl\qr 547.73\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1256\cell\pard\intbl 08.12.2026\cell\pard\intbl\qr 435.21\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1263\cell\pard\intbl 09.01.2026\cell\pard\intbl\qr 304.80\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1270\cell\pard\intbl 10.02.2026\cell\pard\intbl\qr 725.22\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1277\cell\pard\intbl 11.03.2026\cell\pard\intbl\qr 644.15\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1284\cell\pard\intbl 12.04.2026\cell\pard\intbl\qr 257.48\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1291\cell\pard\intbl 13.05.2026\cell\pard\intbl\qr 538.26\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1298\cell\pard\intbl 14.06.2026\cell\pard\intbl\qr 496.42\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1305\cell\pard\intbl 15.07.2026\cell\pard\intbl\qr 793.87\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1312\cell\pard\intbl 16.08.2026\cell\pard\intbl\qr 670.03\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1319\cell\pard\intbl 17.09.2026\cell\pard\intbl\qr 294.75\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1326\cell\pard\intbl 18.10.2026\cell\pard\intbl\qr 883.15\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1333\cell\pard\intbl 19.11.2026\cell\pard\intbl\qr 150.36\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1340\cell\pard\intbl 20.12.2026\cell\pard\intbl\qr 405.40\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1347\cell\pard\intbl 21.01.2026\cell\pard\intbl\qr 693.57\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1354\cell\pard\intbl 22.02.2026\cell\pard\intbl\qr 179.19\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1361\cell\pard\intbl 23.03.2026\cell\pard\intbl\qr 465.62\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1368\cell\pard\intbl 24.04.2026\cell\pard\intbl\qr 83.33\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1375\cell\pard\intbl 25.05.2026\cell\pard\intbl\qr 617.98\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1382\cell\pard\intbl 26.06.2026\cell\pard\intbl\qr 699.89\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1389\cell\pard\intbl 27.07.2026\cell\pard\intbl\qr 537.07\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1396\cell\pard\intbl 28.08.2026\cell\pard\intbl\qr 794.16\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1403\cell\pard\intbl 01.09.2026\cell\pard\intbl\qr 316.69\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1410\cell\pard\intbl 02.10.2026\cell\pard\intbl\qr 641.00\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1417\cell\pard\intbl 03.11.2026\cell\pard\intbl\qr 555.21\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1424\cell\pard\intbl 04.12.2026\cell\pard\intbl\qr 542.91\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1431\cell\pard\intbl 05.01.2026\cell\pard\intbl\qr 437.77\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1438\cell\pard\intbl 06.02.2026\cell\pard\intbl\qr 763.97\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1445\cell\pard\intbl 07.03.2026\cell\pard\intbl\qr 852.98\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1452\cell\pard\intbl 08.04.2026\cell\pard\intbl\qr 452.98\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1459\cell\pard\intbl 09.05.2026\cell\pard\intbl\qr 614.53\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1466\cell\pard\intbl 10.06.2026\cell\pard\intbl\qr 101.57\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1473\cell\pard\intbl 11.07.2026\cell\pard\intbl\qr 646.27\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1480\cell\pard\intbl 12.08.2026\cell\pard\intbl\qr 600.06\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1487\cell\pard\intbl 13.09.2026\cell\pard\intbl\qr 894.13\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1494\cell\pard\intbl 14.10.2026\cell\pard\intbl\qr 748.64\cell\row
\pard\sb200\sa160 Should anything in this statement look wrong to you, please call us; we will put it right at once.\par
\pard Yours sincerely,\par\pard\sb240{\f2\i\fs26\cf1 The Sales Team}\par}');
INSERT INTO letters VALUES (4, 'Olga Tanaka', 'Edinburgh', '{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f2\froman Times New Roman;}}
{\colortbl;\red0\green0\blue128;\red192\green0\blue0;\red255\green255\blue0;}
\pard\sa160\fs22 Dear {\b Olga Tanaka},\par
\pard\qj\sa160 thank you for another year of business with us. This letter sums up where your account stands and what we can offer you in the coming months. Your balance on account is {\b\cf2 20,140.48}, and the statement below lists the orders we have on file for you.\par
\pard\sa80 As a customer in Edinburgh you can count on:\par
\pard\li360\fi-360\tx360\sa60{\pntext\''95\tab}{\i Free delivery} on every order over 500.00.\par
{\pntext\''95\tab}A {\ul dedicated contact} in Edinburgh who knows your orders.\par
{\pntext\''95\tab}{\highlight3 Quarterly statements} by post or by mail, as you prefer.\par
\pard\sb120\sa80 Your orders:\par
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl{\b Order}\cell\pard\intbl{\b Date}\cell\pard\intbl\qr{\b Amount}\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1011\cell\pard\intbl 01.01.2026\cell\pard\intbl\qr 291.91\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1018\cell\pard\intbl 02.02.2026\cell\pard\intbl\qr 377.92\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1025\cell\pard\intbl 03.03.2026\cell\pard\intbl\qr 618.35\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1032\cell\pard\intbl 04.04.2026\cell\pard\intbl\qr 69.18\cell\row
\pard\sb200\sa160 Should anything in this statement look wrong to you, please call us; we will put it right at once.\par
\pard Yours sincerely,\par\pard\sb240{\f2\i\fs26\cf1 The Sales Team}\par}');
INSERT INTO letters VALUES (5, 'Ines Eriksen', 'Dublin', '{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f2\froman Times New Roman;}}
{\colortbl;\red0\green0\blue128;\red192\green0\blue0;\red255\green255\blue0;}
\pard\sa160\fs22 Dear {\b Ines Eriksen},\par
\pard\qj\sa160 thank you for another year of business with us. This letter sums up where your account stands and what we can offer you in the coming months. Your balance on account is {\b\cf2 23,908.93}, and the statement below lists the orders we have on file for you.\par
\pard\sa80 As a customer in Dublin you can count on:\par
\pard\li360\fi-360\tx360\sa60{\pntext\''95\tab}{\i Free delivery} on every order over 500.00.\par
{\pntext\''95\tab}A {\ul dedicated contact} in Dublin who knows your orders.\par
{\pntext\''95\tab}{\highlight3 Quarterly statements} by post or by mail, as you prefer.\par
\pard\sb120\sa80 Your orders:\par
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl{\b Order}\cell\pard\intbl{\b Date}\cell\pard\intbl\qr{\b Amount}\cell\row
\trowd\trgaph108\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx1800\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx4200\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000
\pard\intbl 1012\cell\pard\intbl 01.01.2026\cell\pard\intbl\qr 442.44\cell\row
\pard\sb200\sa160 Should anything in this statement look wrong to you, please call us; we will put it right at once.\par
\pard Yours sincerely,\par\pard\sb240{\f2\i\fs26\cf1 The Sales Team}\par}');
COMMIT;
