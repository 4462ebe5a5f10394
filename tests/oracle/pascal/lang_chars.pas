{ Characters: Chr and Ord, comparisons, UpCase, characters in sets, a small tokenizer. }
program lang_chars;
var
  s, word: string;
  i, words, digits: Integer;
  c: Char;
begin
  for c := 'a' to 'e' do Write(c, Ord(c), ' ');
  WriteLn;
  WriteLn(Chr(72), Chr(105), ' ', 'a' < 'b', ' ', 'Z' < 'a', ' ', UpCase('q'), ' ', Ord(UpCase('q')) - Ord('A'));
  s := 'The 3 quick foxes, 12 dogs; and 7 cats!';
  words := 0; digits := 0; word := '';
  for i := 1 to Length(s) do begin
    c := s[i];
    if c in ['0'..'9'] then Inc(digits);
    if c in ['a'..'z', 'A'..'Z'] then
      word := word + c
    else if word <> '' then begin
      Inc(words);
      Write('<', word, '>');
      word := '';
    end;
  end;
  WriteLn;
  WriteLn(words, ' words, ', digits, ' digits');
  c := #65;
  WriteLn(c, ' ', #97#98, ' ', Ord(#0), ' ', Ord(' '));
  s := 'MiXeD';
  for i := 1 to Length(s) do
    if s[i] in ['A'..'Z'] then s[i] := Chr(Ord(s[i]) + 32)
    else s[i] := UpCase(s[i]);
  WriteLn(s);
end.
