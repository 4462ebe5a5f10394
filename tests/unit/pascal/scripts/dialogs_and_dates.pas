// ShowMessage and MessageDlg go to the host; date routines read the host's clock.
program dialogs_and_dates;
var
  y, m, d: Word;
  answer: Integer;
begin
  ShowMessage('saved'); // expect: ShowMessage: saved
  answer := MessageDlg('Delete?', mtConfirmation, [mbYes, mbNo], 0); // expect: MessageDlg: Delete?
  WriteLn(answer = mrYes); // expect: TRUE
  answer := MessageDlg('Done', mtInformation, [mbOK], 0); // expect: MessageDlg: Done
  WriteLn(answer = mrOk); // expect: TRUE
  DecodeDate(Now, y, m, d);
  WriteLn(y, '-', m, '-', d, ' ', HourOf(Now), ':', MinuteOf(Now)); // expect: 2024-3-15 10:30
  WriteLn(FormatDateTime('yyyy-mm-dd', IncMonth(EncodeDate(2024, 1, 31), 1))); // expect: 2024-02-29
  WriteLn(DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)), ' ', Trunc(Date) = Trunc(Now)); // expect: 29 TRUE
  WriteLn(IsToday(EncodeDate(2024, 3, 15) + 0.99), ' ', IsToday(EncodeDate(2024, 3, 14)), ' ', IsToday(EncodeDate(2024, 3, 16))); // expect: TRUE FALSE FALSE
end.
